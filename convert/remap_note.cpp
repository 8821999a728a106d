/*
 * Writes one sentence to the notes about a remapped import; its wording follows the counts, with a
 * singular form for one colour and a short form when every colour matched.
 */
#include "convert/remap_note.h"

#include <cmath>
#include <iomanip>

#include "convert/count_words.h"
#include "convert/notes.h"

void noteRemapping(std::ostream& notes, const std::string& name, int inUse, int inexact,
                   int worstDistance, const std::string& worstPlace) {
    std::ostream& line = note(notes) << name << ": " << counted(inUse, "colour", "colours")
                                     << " in use, ";
    if (inexact == 0) {
        line << (inUse == 1 ? "in" : "all of them in")
             << " the palette; the largest colour error is 0\n";
        return;
    }
    // worstDistance is a squared distance, so its root is shown: 12 becomes 3.5.
    line << (inUse == 1 ? "not in the palette,"
                        : std::to_string(inexact) + " of them not in the palette")
         << " took the nearest; the largest colour error is " << std::fixed << std::setprecision(1)
         << std::sqrt(static_cast<double>(worstDistance)) << " at " << worstPlace
         << " (in 6-bit steps)\n";
}
