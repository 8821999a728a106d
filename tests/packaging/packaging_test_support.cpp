/*
 * Turns files and finished programs into strings that tests can compare. readmeTable gets the
 * README through textOf and cuts its table into cells, while runCommand builds one shell line from
 * quoted words and drains its output. Failures to open a file, start the shell or find a table are
 * thrown as std::runtime_error; a program's own failure comes back in exitCode.
 */
#include "tests/packaging/packaging_test_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Within single quotes the shell expands nothing, so only the quote itself needs care: it's
// closed, escaped and reopened, and it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

std::string trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

}  // namespace

std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandOutput runCommand(const std::vector<std::string>& command, bool mergeErrors) {
    std::string line;
    for (const std::string& word : command) line += (line.empty() ? "" : " ") + quoted(word);
    line += mergeErrors ? " 2>&1 </dev/null" : " </dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + line);
    CommandOutput result;
    char buffer[4096];
    // Read to the end before pclose, or a program with more output than the pipe holds could
    // block.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // -1 marks a shell that did not exit normally, such as one ended by a signal.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::vector<std::string>> readmeTable(const std::string& heading) {
    std::istringstream readme(textOf(std::filesystem::path(PIXMINT_SOURCE_DIR) / "README.md"));
    std::vector<std::vector<std::string>> rows;
    int level = 0;
    for (std::string line; std::getline(readme, line);) {
        const std::size_t hashes = line.find_first_not_of('#');
        const bool isHeading = hashes > 0 && hashes != std::string::npos && line[hashes] == ' ';
        // A deeper heading stays inside the section: under "### The keys" a "####" line is passed
        // over, a "###" or "##" line ends it.
        if (isHeading && level > 0 && static_cast<int>(hashes) <= level) break;
        if (isHeading && line.substr(hashes + 1) == heading) level = static_cast<int>(hashes);
        if (level == 0 || !line.starts_with("|")) continue;
        std::vector<std::string> cells;
        std::string cell;
        for (std::size_t i = 1; i < line.size(); ++i) {
            // An unescaped bar closes a cell; for \| the backslash is dropped and the bar kept.
            if (line[i] == '|' && line[i - 1] != '\\') {
                cells.push_back(trimmed(cell));
                cell.clear();
            } else if (line[i] != '\\' || i + 1 >= line.size() || line[i + 1] != '|') {
                cell += line[i];
            }
        }
        rows.push_back(cells);
    }
    if (rows.size() < 2) throw std::runtime_error("no table under " + heading + " in the README");
    return {rows.begin() + 2, rows.end()};
}
