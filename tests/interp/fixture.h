// What the interpreter's tests share.
#pragma once

#include "support/session.h"

#include <gmock/gmock.h>

#include <string>

namespace qorbel::test {

/// The output with each error cut down to its number, as in "<27>", so that a test does not depend on the wording.
inline std::string brief(std::string output) {
    constexpr std::size_t kPrefixLength = std::string_view("QB2-").size();
    for (std::size_t at; (at = output.find("QB2-")) != std::string::npos;) {
        const int number = std::stoi(output.substr(at + kPrefixLength));
        output.replace(at, output.find('\n', at) + 1 - at, "<" + std::to_string(number) + ">");
    }
    return output;
}

/// A session whose reports are bare values, on a database with a table `pets` of three rows.
class InterpreterTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.connect());
        ASSERT_EQ(run("set feedback off pagesize 0 numwidth 2 verify off\n"
                      "create table pets (id integer);\n"
                      "insert into pets values (1), (2), (3);\n"
                      "commit;"),
                  "");
    }

    std::string run(const std::string& text) { return brief(session.run(text)); }
    int countPets() { return std::stoi(run("select count(*) from pets;")); }

    TestSession session;
};

} // namespace qorbel::test
