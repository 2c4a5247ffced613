#pragma once
// The programs this process starts detached, as the process layer reports them
// (category brixola.process), so a test can show that a step started nothing,
// or one program only, as soon as the step has returned: no waiting.
#include <QStringList>

class ProgramStarts {
public:
    ProgramStarts();
    ~ProgramStarts();
    ProgramStarts(const ProgramStarts&) = delete;
    ProgramStarts& operator=(const ProgramStarts&) = delete;

    // The started programs' file names, in order.
    QStringList programs() const;
};
