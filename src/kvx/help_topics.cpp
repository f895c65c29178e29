/*
 * Picks the topics whose names match the pattern out of the help file, and returns their lines as
 * rows of one INFO column.
 */
#include "kvx/help_topics.h"

#include "kvx/failure.h"
#include "kvx/message_file.h"
#include "kvx/sql_scanner.h"

#include <fstream>
#include <map>

namespace qorbel {
namespace {

constexpr std::string_view kHelpFile = "help.txt";
constexpr std::string_view kTopicMark = "@@ ";

} // namespace

Rows readHelpTopics(std::string_view pattern) {
    std::ifstream file(kvxMsgLocate(kHelpFile));
    // A file found in no folder gives an empty path, which fails to open and so ends here too.
    if (!file)
        throw makeFailure(kvn::kNoSuchTable, "the file help.txt is missing from the messages folder");

    std::map<std::string, std::vector<std::string>> topics;
    std::vector<std::string>* topic = nullptr;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with(kTopicMark)) {
            const std::string name = line.substr(kTopicMark.size());
            // Null makes the lines of an unwanted topic fall away. The pointer stays valid as
            // topics are added, since std::map does not move its elements.
            topic = matchesLike(name, pattern) ? &topics[name] : nullptr;
        } else if (topic != nullptr) {
            topic->push_back(line);
        }
    }

    auto rows = std::make_unique<StoredRows>(std::vector<KvxColumn>{{"INFO"}});
    for (const auto& [name, lines] : topics) {
        for (const std::string& line : lines)
            rows->add({line});
    }
    return rows;
}

} // namespace qorbel
