/*
 * Words a file failure for the user in three steps that build on each other: the text alone, the
 * text printed with its consequence, and that followed by a wait for a key.
 */
#include "files/dialogues/file_error_report.h"

#include "platform/machine/console.h"
#include "platform/machine/keyboard.h"
#include "platform/system/shown_path.h"

std::string describeFileError(const PlatformError& error) {
    return "File error: " + WithoutInternalPaths(error.what());
}

void printFileError(const PlatformError& error, std::string_view consequence) {
    PrintText(describeFileError(error), true);
    PrintText(consequence, true);
}

void reportFileErrorAndWait(const PlatformError& error, std::string_view consequence) {
    printFileError(error, consequence);
    PrintText("", true);
    PrintText("Press any key to continue..", true);
    GetKey();
}
