#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A number with the words it counts, in the singular for 1: "1 pixel has", "2 pixels have".
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}
