#pragma once
// A fresh database per test on the engine of the test's parameter: a new SQLite
// file in the test's folder, or a new database on the MariaDB test server.
#include "platform/db/Connection.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

class EngineTest : public TempDirTest, public ::testing::WithParamInterface<platform::db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens another connection to the same database.
    platform::db::ConnectionPtr reopen() const;

    QString connectionString;
    QString mariaDbName;
    platform::db::ConnectionPtr db;
};

std::string engineName(const ::testing::TestParamInfo<platform::db::Engine>& info);
