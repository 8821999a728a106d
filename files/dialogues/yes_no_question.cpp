/*
 * Reads keys until one settles the question, folding case first so that Y and y match alike.
 */
#include "files/dialogues/yes_no_question.h"

#include <cctype>
#include <string>

#include "platform/machine/keyboard.h"
#include "platform/machine/sound.h"

char askYesNo(bool beepOnOtherKeys, bool escapeAnswersNo) {
    for (;;) {
        const std::string key = GetKey();
        // An empty or longer key string becomes '\0', which counts as another key.
        const char answer =
            key.size() == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])))
                            : '\0';
        if (answer == 'y' || answer == 'n') return answer;
        if (answer == '\x1b' && escapeAnswersNo) return 'n';
        if (beepOnOtherKeys) Beep();
    }
}
