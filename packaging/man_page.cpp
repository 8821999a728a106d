// Turns a section of the README that is written as a manual page into troff for man(1):
//
//     man_page README.md HEADING TITLE SECTION FOOTER OUTPUT
//
// takes the lines after the line "### HEADING" up to the next heading of level 2 or 3 and writes
// them as page TITLE(SECTION). The Markdown that such a section uses: "#### NAME" headings, plain
// paragraphs, "- " lists whose items go on in indented lines, ``` blocks, `code` and **bold**.
// A first paragraph "`name` - what it does" under NAME becomes the whatis line. Ends with exit
// code 1 when the heading is missing, so that a renamed section stops the build.

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
    return start == std::string::npos ? "" : line.substr(start);
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string manPage(const std::vector<std::string>& lines, const std::string& title,
                    const std::string& section, const std::string& footer) {
    std::ostringstream out;
    out << ".TH " << upper(title) << ' ' << section << " \"\" \"" << footer
        << "\" \"User Commands\"\n";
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::cerr << "usage: " << argv[0] << " README HEADING TITLE SECTION FOOTER OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const std::string heading = std::string("### ") + argv[2];
    std::vector<std::string> lines;
    bool inside = false, found = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == heading) {
            inside = found = true;
            continue;
        }
        if (inside && (line.starts_with("## ") || line.starts_with("### "))) inside = false;
        if (inside) lines.push_back(line);
    }
    if (!found) {
        std::cerr << argv[1] << ": no section \"" << heading << "\"\n";
        return 1;
    }
    std::ofstream out(argv[6]);
    out << manPage(lines, argv[3], argv[4], argv[5]);
    return out ? 0 : 1;
}
