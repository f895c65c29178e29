// A fixture for tests that must hold on SQLite and on PostgreSQL:
//
//     class Crates : public OnBothDatabases {};
//     INSTANTIATE_TEST_SUITE_P(, Crates, kBothDatabases, databaseName);
#pragma once

#include "support/postgres.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <optional>

namespace qorbel::test {

/// Its session is connected to an empty database.
class OnBothDatabases : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            ASSERT_TRUE(session.connect());
        } else {
            const std::string identifier = postgres.emplace().identifier();
            ASSERT_TRUE(session.connect(identifier, PostgresDatabase::user(), PostgresDatabase::password()));
        }
    }

    std::optional<PostgresDatabase> postgres;
    TestSession session;
};

inline const auto kBothDatabases = testing::Values("sqlite", "postgres");

inline std::string databaseName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

} // namespace qorbel::test
