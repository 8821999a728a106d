/*
 * Cuts the host's own beginnings, one list shared by the whole program, from single paths and from
 * running text.
 */
#include "platform/system/shown_path.h"

#include <utility>

namespace {

std::vector<std::string> internalBeginnings;

}  // namespace

void SetInternalPathBeginnings(std::vector<std::string> beginnings) {
    internalBeginnings = std::move(beginnings);
}

std::string ShownPath(const std::string& path) {
    // The first match wins: with "/data/" named, "/data/a.spr" gives "a.spr".
    for (const std::string& beginning : internalBeginnings) {
        if (path.starts_with(beginning)) return path.substr(beginning.size());
        // The host's own folder itself, which the user does not know by a path.
        if (path + "/" == beginning) return "";
    }
    return path;
}

std::string WithoutInternalPaths(std::string text) {
    for (const std::string& beginning : internalBeginnings) {
        // The search goes on where the text closed up; an empty beginning would never let it end.
        for (std::size_t at = text.find(beginning); at != std::string::npos;
             at = text.find(beginning, at)) {
            text.erase(at, beginning.size());
        }
    }
    return text;
}
