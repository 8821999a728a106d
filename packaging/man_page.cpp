// Writes a manual page from a troff template and the README, so that what both say is written
// once, in the README:
//
//     man_page TEMPLATE README OUTPUT
//
// copies the template and puts in place of each of its directive lines a part of the README,
// found by its heading (of any level; the part ends at the next heading of that level or above):
//
//     .\" README page: HEADING     the part as sections of a manual page: "#### NAME" headings,
//                                  plain paragraphs, "- " lists whose items go on in indented
//                                  lines, ``` blocks, `code` and **bold**; a first paragraph
//                                  "`name` - what it does" under NAME becomes the whatis line
//     .\" README text: HEADING     the paragraphs and lists of the part, the same way
//     .\" README table: HEADING    the one table of the part, a tagged paragraph a row: the
//                                  first cell in bold, the second as a sentence
//
// Ends with exit code 1 when a heading or a table is missing, so that a renamed part stops the
// build.

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Characters troff would take as its own: the backslash always, and in code the hyphen, which
// must stay a minus sign so that options can be copied.
std::string escaped(const std::string& text, bool code) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-' && code) {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// `code` and **bold** in bold; the rest as it is.
std::string withMarkup(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '`') {
            const std::size_t end = text.find('`', i + 1);
            if (end != std::string::npos) {
                out += "\\fB" + escaped(text.substr(i + 1, end - i - 1), true) + "\\fR";
                i = end + 1;
                continue;
            }
        }
        if (text.compare(i, 2, "**") == 0) {
            const std::size_t end = text.find("**", i + 2);
            if (end != std::string::npos) {
                out += "\\fB" + escaped(text.substr(i + 2, end - i - 2), true) + "\\fR";
                i = end + 2;
                continue;
            }
        }
        out += escaped(std::string(1, text[i]), false);
        ++i;
    }
    return out;
}

// A line of text that troff must not take for a request.
std::string textLine(const std::string& line) {
    return (!line.empty() && (line[0] == '.' || line[0] == '\'')) ? "\\&" + line : line;
}

std::string trimmed(const std::string& line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return line.substr(start, line.find_last_not_of(' ') - start + 1);
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The level of a Markdown heading line ("### x" is 3), 0 for other lines.
int headingLevel(const std::string& line) {
    const std::size_t hashes = line.find_first_not_of('#');
    return hashes > 0 && hashes != std::string::npos && line[hashes] == ' '
               ? static_cast<int>(hashes)
               : 0;
}

// The lines under the heading, up to the next heading of its level or above.
Lines partOf(const Lines& readme, const std::string& heading) {
    for (std::size_t i = 0; i < readme.size(); ++i) {
        const int level = headingLevel(readme[i]);
        if (level == 0 || readme[i].substr(static_cast<std::size_t>(level) + 1) != heading) {
            continue;
        }
        Lines part;
        for (std::size_t k = i + 1; k < readme.size(); ++k) {
            const int next = headingLevel(readme[k]);
            if (next > 0 && next <= level) break;
            part.push_back(readme[k]);
        }
        return part;
    }
    throw std::runtime_error("no heading \"" + heading + "\"");
}

// Paragraphs, lists, code blocks and "#### " headings as troff.
std::string sections(const Lines& lines) {
    std::ostringstream out;
    std::string heading;
    bool inCode = false, inItem = false, paragraphOpen = false;
    std::string paragraph;  // the lines of the paragraph or item being gathered, joined
    const auto flush = [&] {
        if (paragraph.empty()) return;
        if (heading == "NAME") {
            // "`name` - what it does" as "name \- what it does".
            const std::size_t dash = paragraph.find(" - ");
            std::string name = paragraph.substr(0, dash);
            if (name.size() > 1 && name.front() == '`' && name.back() == '`') {
                name = name.substr(1, name.size() - 2);
            }
            out << escaped(name, true) << " \\- " << withMarkup(paragraph.substr(dash + 3)) << '\n';
        } else {
            out << (inItem          ? ".IP \\(bu 2\n"
                    : paragraphOpen ? ".PP\n"
                                    : "")
                << textLine(withMarkup(paragraph)) << '\n';
        }
        paragraph.clear();
        paragraphOpen = true;
    };
    for (const std::string& line : lines) {
        if (line.starts_with("```")) {
            if (!inCode) {
                flush();
                inItem = false;
                out << (paragraphOpen ? ".PP\n" : "") << ".nf\n";
            } else {
                out << ".fi\n";
                paragraphOpen = true;
            }
            inCode = !inCode;
        } else if (inCode) {
            out << textLine(escaped(line, true)) << '\n';
        } else if (line.starts_with("#### ")) {
            flush();
            inItem = false;
            heading = line.substr(5);
            out << ".SH " << escaped(upper(heading), false) << '\n';
            paragraphOpen = false;
        } else if (line.starts_with("- ")) {
            flush();
            inItem = true;
            paragraph = line.substr(2);
        } else if (trimmed(line).empty()) {
            flush();
            inItem = false;
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + trimmed(line);
        }
    }
    flush();
    return out.str();
}

// The cells of a table row "| a | b |"; a "\|" stays in its cell as "|".
std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// The text of a cell as a sentence: a capital first and a full stop last.
std::string sentence(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') {
        text += '.';
    }
    return text;
}

// The one table of the lines, its header row left out, as tagged paragraphs.
std::string table(const Lines& lines, const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    Lines rowLines;
    bool seen = false, ended = false;
    for (const std::string& line : lines) {
        if (!line.starts_with("|")) {
            ended = ended || seen;
            continue;
        }
        if (ended) throw std::runtime_error("more than one table under \"" + heading + "\"");
        seen = true;
        rows.push_back(cellsOf(line));
        rowLines.push_back(line);
    }
    if (rows.size() < 2 || rows[1].empty() || !rows[1][0].starts_with("---")) {
        throw std::runtime_error("no table under \"" + heading + "\"");
    }
    std::ostringstream out;
    for (std::size_t r = 2; r < rows.size(); ++r) {
        if (rows[r].size() != 2) {
            throw std::runtime_error("a row of the table under \"" + heading +
                                     "\" has not two cells: " + rowLines[r]);
        }
        out << ".TP\n"
            << textLine("\\fB" + escaped(rows[r][0], true) + "\\fR") << '\n'
            << textLine(withMarkup(sentence(rows[r][1]))) << '\n';
    }
    return out.str();
}

// The directive's kind and heading, when the template line is one.
std::optional<std::pair<std::string, std::string>> directive(const std::string& line) {
    const std::string lead = ".\\\" README ";
    if (!line.starts_with(lead)) return std::nullopt;
    const std::size_t colon = line.find(": ", lead.size());
    if (colon == std::string::npos) return std::nullopt;
    return std::pair{line.substr(lead.size(), colon - lead.size()), line.substr(colon + 2)};
}

std::string filled(const Lines& templateLines, const Lines& readme) {
    std::ostringstream out;
    for (const std::string& line : templateLines) {
        const auto wanted = directive(line);
        if (!wanted) {
            out << line << '\n';
            continue;
        }
        const auto& [kind, heading] = *wanted;
        const Lines part = partOf(readme, heading);
        if (kind == "page" || kind == "text") {
            out << sections(part);
        } else if (kind == "table") {
            out << table(part, heading);
        } else {
            throw std::runtime_error("unknown directive: " + line);
        }
    }
    return out.str();
}

std::optional<Lines> readLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Lines lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " TEMPLATE README OUTPUT\n";
        return 2;
    }
    const auto templateLines = readLines(argv[1]);
    const auto readme = readLines(argv[2]);
    if (!templateLines || !readme) {
        std::cerr << argv[0] << ": cannot read " << (templateLines ? argv[2] : argv[1]) << '\n';
        return 1;
    }
    std::string page;
    try {
        page = filled(*templateLines, *readme);
    } catch (const std::runtime_error& error) {
        std::cerr << argv[2] << ": " << error.what() << '\n';
        return 1;
    }
    std::ofstream out(argv[3]);
    out << page;
    return out ? 0 : 1;
}
