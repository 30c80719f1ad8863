// tobrak prints no usage, so its man page is checked against the program's command table: the COMMANDS section
// names each command with its arguments, in the table's order.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "programs/tobrak/commands.h"

namespace {

using CommandLine = std::pair<std::string, std::string>;

// The ".BI \-NAME " ARGUMENTS"" items of the page's COMMANDS section.
std::vector<CommandLine> PageCommands(const std::string& path) {
    std::ifstream page(path);
    EXPECT_TRUE(page) << path;
    std::vector<CommandLine> commands;
    const std::regex item(R"re(^\.BI \\-(\S+) " ([^"]+)"$)re");
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind(".SH ", 0) == 0) inSection = line == ".SH COMMANDS";
        std::smatch m;
        if (inSection && std::regex_match(line, m, item)) commands.emplace_back("-" + m[1].str(), m[2].str());
    }
    return commands;
}

TEST(TobrakManPage, ListsTheCommandTable) {
    std::vector<CommandLine> table;
    for (const tobrak::Command& command : tobrak::Commands) table.emplace_back(command.name, command.arguments);
    EXPECT_EQ(PageCommands(TOBRAK_MAN_PAGE), table) << "docs/man/tobrak.1 and tobrak's command table differ";
}

}  // namespace
