#pragma once
// The one error type of the suite: the number callers branch on (429 class not
// registered, 401 modal conflict, negative numbers for driver and automation
// errors, ...) and a description. Data code throws it; forms turn it into a box.
#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    // Numbers the suite's error handling branches on.
    enum : int {
        CannotCreateObject = 429, // ProgID not registered / library cannot give the class
        ModalConflict = 401,      // a modeless form shown while a modal one is open
        FileNotFound = 53,
        PathNotFound = 76,
        InvalidProcedureCall = 5,
        TypeMismatch = 13,
        ItemNotFound = 3265,      // field or item not in the collection
        ObjectNotSet = 91,        // a member used on an object that was never created
        DriverError = -2147467259 // generic provider/driver failure (0x80004005)
    };

    Error(int number, const QString& description);

    int number() const noexcept { return m_number; }
    const QString& description() const noexcept { return m_description; }
    // "number - description", the form every error box uses.
    QString numberAndDescription() const;

private:
    int m_number;
    QString m_description;
};

// Error 91 in the runtime's words, for a member used on an object (the host, a
// form, a control) that is not there.
Error objectNotSet();

// A caught exception as the suite's error: a platform::Error as it is, any other
// as error 5 with its text.
Error errorOf(const std::exception& e);

} // namespace platform
