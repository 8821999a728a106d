/*
 * Compares the output with each input as files and throws UsageError at the first match; absent
 * inputs are skipped, so callers can pass optional names as they are.
 */
#include "convert/output_names.h"

#include "convert/conversion_errors.h"
#include "platform/system/files.h"

void refuseOutputThatIsAnInput(const std::string& output,
                               std::span<const std::optional<std::string>> inputs) {
    for (const std::optional<std::string>& input : inputs) {
        if (input && SameExistingFile(output, *input)) {
            throw UsageError("the output " + output + " is also an input (" + *input +
                             "); give the output another name");
        }
    }
}
