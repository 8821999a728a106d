// The program ended from outside (the window's close button, a termination signal) at each
// prompt of each dialogue that writes a file: every file is either as it was or fully written,
// as the answers given up to then make it, and no temporary file is left behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

#include "editor/dispatch/startup.h"
#include "platform/machine/machine.h"
#include "tests/files/file_dialogue_support.h"
#include "tests/files/write_operations.h"
#include "tests/support/editor/editor_scenario.h"

namespace {

struct Ending {
    const char* name;
    std::function<void(ScriptedHost&)> end;
};

const Ending endings[] = {
    {"the close button", [](ScriptedHost& host) { host.closeWindow(); }},
    {"SIGTERM", [](ScriptedHost& host) { host.signal(SIGTERM); }},
    {"SIGHUP", [](ScriptedHost& host) { host.signal(SIGHUP); }},
};

// Ended after the first `answered` steps of the dialogue, that is at the prompt that the next
// step would answer, or after the last, once the write is done.
TEST(EndedDialogues, EveryFileIsAsItWasOrFullyWrittenAndNoTemporaryIsLeft) {
    for (const WriteOperation& operation : writeOperations()) {
        for (std::size_t answered = 0; answered <= operation.steps.size(); ++answered) {
            for (const Ending& ending : endings) {
                SCOPED_TRACE(std::string(operation.name) + ", ended by " + ending.name + " after " +
                             std::to_string(answered) + " of its steps");
                EditorScenario scenario;
                placeFiles(operation);
                for (const ScriptStep& step : operation.prepare) step(scenario.host);
                std::set<std::string> namesBefore;
                scenario.host.wait(20).then([&] { namesBefore = directoryNames(); });
                for (std::size_t k = 0; k < answered; ++k) operation.steps[k](scenario.host);
                ending.end(scenario.host);
                scenario.run();
                const bool written = answered == operation.steps.size();
                EXPECT_EQ(fileBytes(operation.file),
                          written ? std::optional(operation.after) : operation.before);
                std::set<std::string> expected = namesBefore;
                for (const std::string& name : namesBefore) {
                    // The temporary file of a killed run goes with the write.
                    if (written && name.starts_with(".pixmint-")) expected.erase(name);
                }
                if (written) expected.insert(operation.file);
                EXPECT_EQ(directoryNames(), expected);
            }
        }
    }
}

// Two changed sprites in a file of three: each "y" is written when it is answered, so ending the
// program at the next question keeps the first replacement, and the rest as it was.
TEST(EndedDialogues, TheWriteBackHasWrittenEveryReplacementItReported) {
    const auto one = spriteRecord(2, 2, 10), two = spriteRecord(3, 1, 20),
               three = spriteRecord(1, 3, 30);
    const auto filled = [](int width, int height) {
        std::vector<std::uint8_t> record = {static_cast<std::uint8_t>(width), 0,
                                            static_cast<std::uint8_t>(height), 0};
        record.resize(4 + width * height, 1);
        return record;
    };
    const struct {
        const char* answers;  // up to the end, which comes where the next key would be read
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"", joined({one, two, three})},
        {"y", joined({filled(2, 2), two, three})},
        {"yz", joined({filled(2, 2), two, three})},
        {"nz", joined({one, two, three})},
        {"yzy", joined({filled(2, 2), two, filled(1, 3)})},
        {"nzy", joined({one, two, filled(1, 3)})},
    };
    for (const auto& c : cases) {
        for (const Ending& ending : endings) {
            SCOPED_TRACE(std::string("answers \"") + c.answers + "\", ended by " + ending.name);
            EditorScenario scenario;
            writeFile("THREE.SPR", joined({one, two, three}));
            loadByKey(scenario.host, "three");
            scenario.host.type("c..c").type("s");
            for (const char* key = c.answers; *key != '\0'; ++key)
                scenario.host.type(std::string(1, *key));
            ending.end(scenario.host);
            scenario.run();
            EXPECT_EQ(readFile("THREE.SPR"), c.file);
            EXPECT_TRUE(temporariesLeft().empty());
        }
    }
}

}  // namespace
