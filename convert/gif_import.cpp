/*
 * Decodes an animated GIF record by record and turns each frame, composed over what the earlier
 * ones left, into a sprite. gifSprites drives the loop: next gives a frame's header, readPixels
 * its indices, registersFor a map from indices to registers, draw and picture compose the screen,
 * and dispose readies it for the following frame. That order matters, as giflib decodes forwards
 * through Source and each step uses the result of the one before. A read that fails can only reach
 * giflib as a short count, so Source keeps the reason and GifReader::fail turns it into the
 * exception.
 */
#include "convert/gif_import.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <numeric>
#include <set>

#include "convert/conversion_errors.h"
#include "convert/gif_limits.h"
#include "convert/gif_note.h"
#include "convert/nearest_colour.h"
#include "convert/notes.h"
#include "convert/remap_note.h"
#include "convert/sprite_sheet.h"
#include "platform/system/errors.h"
#include "platform/system/files.h"

namespace {

constexpr std::size_t signatureSize = 6;
// A total over the kept comments together, not a limit for each.
constexpr std::size_t mostCommentBytes = 1 << 16;

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

// The file as giflib reads it, in large reads of the file, with the reader's limits: giflib is
// told of the end of the data when a limit is reached, and the reason is kept here.
struct GifReader::Source {
    // A value other than none outranks giflib's own error in fail, since giflib knows no more than
    // that a read came short.
    enum class Stop { none, endedEarly, fileTooLong, dataRunsOn, unreadable };

    explicit Source(const std::string& name) : file(name) {}

    // Fills one request of giflib, across refills where needed: with 6 bytes left in the buffer
    // and 255 asked for, it copies 6, refills and copies 249. After a stop it returns fewer than
    // asked, which giflib takes as a failed read.
    int read(GifByteType* data, int length) {
        int given = 0;
        while (given < length) {
            if (at == filled && !refill()) break;
            const std::size_t count =
                std::min(static_cast<std::size_t>(length - given), filled - at);
            // Tested before the copy, so a piece that would pass the limit is not handed over even
            // in part. A file of exactly maxGifFileBytes still passes.
            if (taken + count > maxGifFileBytes) {
                stop = Stop::fileTooLong;
                break;
            }
            // Applies from readFrameHeader until readPixels resets the limit. frameStart is an
            // earlier value of taken, so the subtraction cannot wrap.
            if (frameLimit && taken + count - frameStart > *frameLimit) {
                stop = Stop::dataRunsOn;
                break;
            }
            std::memcpy(data + given, buffer.data() + at, count);
            at += count;
            taken += count;
            given += static_cast<int>(count);
        }
        return given;
    }

    // Called when the buffer is used up, so overwriting it loses nothing. The exception is stored
    // rather than let out, because it would otherwise have to unwind through giflib's C code; fail
    // throws it again later.
    bool refill() {
        at = filled = 0;
        try {
            filled = file.read(buffer);
        } catch (const PlatformError&) {
            stop = Stop::unreadable;
            failure = std::current_exception();
            return false;
        }
        if (filled == 0) {
            stop = Stop::endedEarly;
            return false;
        }
        return true;
    }

    FileReader file;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(1 << 16);
    std::size_t at = 0, filled = 0;
    std::uint64_t taken = 0;  // bytes given to giflib
    // While a frame is read: where its record started, and how far its data may go from there.
    std::uint64_t frameStart = 0;
    // Doubles as the sign that a frame is being read: checkGiflib names the frame while this is
    // set.
    std::optional<std::uint64_t> frameLimit;
    std::uint64_t framePixels = 0;
    int frameNumber = 0;
    SpriteSize frameSize;
    Stop stop = Stop::none;
    std::exception_ptr failure;
};

namespace {

// giflib hands back the pointer given to DGifOpen as UserData, here the reader's own Source.
int readForGiflib(GifFileType* gif, GifByteType* data, int length) {
    return static_cast<GifReader::Source*>(gif->UserData)->read(data, length);
}

}  // namespace

// The size is tested first, so that memcmp does not run past a shorter span.
bool hasGifSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= signatureSize && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                             std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

bool isGifFile(const std::string& name) {
    return hasGifSignature(ReadFileStart(name, signatureSize));
}

// DGifOpen already reads the signature, the screen's size and the global colour table through
// Source. It keeps a raw pointer to Source, so source_ must outlive gif_; the members' order in
// the class sees to that, as they are destroyed in reverse.
GifReader::GifReader(const std::string& name)
    : name_(name), source_(std::make_unique<Source>(name)) {
    int error = 0;
    GifFileType* gif = DGifOpen(source_.get(), readForGiflib, &error);
    if (gif == nullptr) {
        if (error == D_GIF_ERR_NOT_GIF_FILE) throw InputError(name_ + ": not a GIF file");
        if (source_->stop == Source::Stop::none) {
            fail("damaged GIF (" + std::string(GifErrorString(error)) + ")");
        }
        // The text is not shown: with a stop set, fail words the error from the stop.
        fail("");
    }
    // Taken over before the size check, so that a throw from there still closes the decoder.
    gif_.reset(gif);
    width_ = gif->SWidth;
    height_ = gif->SHeight;
    if (!gifSizeAllowed(width_, height_)) {
        throw InputError(name_ + ": its screen is " + sizeText(width_, height_) + " pixels, " +
                         (width_ == 0 || height_ == 0 ? "no picture" : "too large") + " (" +
                         gifSizeLimitText() + ")");
    }
    if (gif->SColorMap != nullptr) {
        ColourList colours;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            colours.push_back({c.Red, c.Green, c.Blue});
        }
        globalColours_ = std::move(colours);
    }
}

// Defaulted here and not in the header, because destroying the unique_ptr to Source needs the
// complete type.
GifReader::~GifReader() = default;

// Runs during destruction, where an error could not be thrown, so the result of closing is
// dropped.
void GifReader::Closer::operator()(GifFileType* gif) const {
    DGifCloseFile(gif, nullptr);
}

// Ends in an exception whatever the case. The stop kept by Source decides the message, and `what`
// is used when there is none. An unreadable file raises its original PlatformError again instead
// of an InputError.
void GifReader::fail(const std::string& what) const {
    const Source& source = *source_;
    switch (source.stop) {
        case Source::Stop::endedEarly:
            throw InputError(name_ + ": damaged GIF (the file ends too early)");
        case Source::Stop::fileTooLong:
            throw InputError(name_ + ": longer than " + std::to_string(maxGifFileBytes) +
                             " bytes, more than the reader takes from a GIF");
        case Source::Stop::dataRunsOn:
            throw InputError(name_ + ": frame " + std::to_string(source.frameNumber) +
                             ": its picture data runs on past " +
                             std::to_string(*source.frameLimit) + " bytes, more than " +
                             sizeText(source.frameSize.width, source.frameSize.height) +
                             " pixels need");
        case Source::Stop::unreadable:
            std::rethrow_exception(source.failure);
        case Source::Stop::none:
            break;
    }
    throw InputError(name_ + ": " + what);
}

// Every giflib call after opening passes through here, so a limit reached inside Source comes out
// at the call that needed the bytes. The frame is named from the end of its header to the end of
// its pixels, while frameLimit is set.
void GifReader::checkGiflib(int result) const {
    if (result == GIF_OK) return;
    const char* reason = GifErrorString(gif_.get()->Error);
    const std::string where =
        source_->frameLimit ? "frame " + std::to_string(source_->frameNumber) + ": " : "";
    fail("damaged GIF (" + where + (reason ? reason : "giflib failed") + ")");
}

// Extensions met on the way are used up here and leave their mark in the pending fields and
// comments_, which is how a control block reaches the image after it. Once the trailer is seen,
// ended_ makes further calls return nothing without reading.
std::optional<GifFrame> GifReader::next() {
    while (!ended_) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        checkGiflib(DGifGetRecordType(gif_.get(), &type));
        switch (type) {
            case EXTENSION_RECORD_TYPE:
                readExtension(framesRead_ == 0);
                break;
            case IMAGE_DESC_RECORD_TYPE:
                return readFrameHeader();
            case TERMINATE_RECORD_TYPE:
                ended_ = true;
                break;
            default:
                fail("damaged GIF (a record of unknown type)");
        }
    }
    return std::nullopt;
}

// giflib gives an extension as sub-blocks, the length in byte 0 and the data after it, and null at
// the end. Even unwanted ones must be read to that end, or the next record would be looked for in
// the middle of this one.
void GifReader::readExtension(bool beforeFirstFrame) {
    GifFileType* gif = gif_.get();
    int code = 0;
    GifByteType* block = nullptr;
    checkGiflib(DGifGetExtension(gif, &code, &block));
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        // A block that giflib cannot take as a graphic control leaves the pending values as they
        // were; a later valid one before the same image replaces them.
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
            pendingDisposal_ = control.DisposalMode;
            pendingDelay_ = control.DelayTime;
            // Cleared first, so that a control without a transparent index undoes an earlier one
            // that had it.
            pendingTransparent_.reset();
            if (control.TransparentColor != NO_TRANSPARENT_COLOR) {
                pendingTransparent_ = static_cast<std::uint8_t>(control.TransparentColor);
            }
        }
    }
    // Once the total is reached, further comments are not kept even as empty strings.
    const bool keep =
        code == COMMENT_EXT_FUNC_CODE && beforeFirstFrame && commentBytes_ < mostCommentBytes;
    std::string text;
    while (block != nullptr) {
        if (keep) {
            // Cannot wrap, as the appended bytes never pass the room. With 65,500 bytes kept
            // before and a block of 100, the room is 36: 36 bytes are taken, and the next block
            // adds none.
            const std::size_t room = mostCommentBytes - commentBytes_ - text.size();
            text.append(reinterpret_cast<const char*>(block + 1),
                        std::min<std::size_t>(block[0], room));
        }
        checkGiflib(DGifGetExtensionNext(gif, &block));
    }
    if (keep) {
        commentBytes_ += text.size();
        comments_.push_back(std::move(text));
    }
}

// Turns giflib's image descriptor into a GifFrame, clips it to the screen and sets the data limit
// that holds until readPixels is done.
GifFrame GifReader::readFrameHeader() {
    GifFileType* gif = gif_.get();
    if (framesRead_ == spriteSlots) {
        throw InputError(name_ + ": more than " + std::to_string(spriteSlots) +
                         " frames; a sprite file holds at most " + std::to_string(spriteSlots) +
                         " sprites");
    }
    Source& source = *source_;
    source.frameNumber = framesRead_ + 1;
    // taken counts the bytes handed to giflib, not those buffered, and giflib has just taken the
    // one introducer byte. A colour table of the frame's own therefore counts towards its limit.
    source.frameStart = source.taken - 1;  // from its introducer
    checkGiflib(DGifGetImageDesc(gif));
    ++framesRead_;

    GifFrame frame;
    frame.number = framesRead_;
    frame.stored = {gif->Image.Width, gif->Image.Height};
    // Multiplied in 64 bits: 65,535 x 65,535 is 4,294,836,225, too much for an int. The screen's
    // check does not cover this, as an image may be larger than the screen.
    const std::uint64_t pixels =
        std::uint64_t(frame.stored.width) * std::uint64_t(frame.stored.height);
    if (pixels > std::uint64_t(maxGifPixels)) {
        throw InputError(name_ + ": frame " + std::to_string(frame.number) + " is " +
                         sizeText(frame.stored.width, frame.stored.height) + " pixels, more than " +
                         std::to_string(maxGifPixels));
    }
    // On a screen 100 wide, an image at 90 of width 30 keeps 10 columns; one at 120 is put at 100
    // with width 0. The place and size thus always stay within the screen, which draw and dispose
    // rely on.
    frame.left = std::min(gif->Image.Left, width_);
    frame.top = std::min(gif->Image.Top, height_);
    frame.width = std::min(frame.stored.width, width_ - frame.left);
    frame.height = std::min(frame.stored.height, height_ - frame.top);
    frame.interlaced = gif->Image.Interlace;
    source.frameSize = frame.stored;
    source.frameLimit = gifFrameDataBytes(pixels);
    frame.disposal = pendingDisposal_;
    frame.delay = pendingDelay_;
    frame.transparentIndex = pendingTransparent_;
    // A graphic control holds for one image, so the next starts without disposal, delay or
    // transparent index unless it has its own.
    pendingDisposal_ = pendingDelay_ = 0;
    pendingTransparent_.reset();
    if (const ColorMapObject* map = gif->Image.ColorMap; map != nullptr) {
        ColourList colours;
        for (int i = 0; i < map->ColorCount; ++i) {
            colours.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
        }
        frame.colours = std::move(colours);
    } else {
        frame.colours = globalColours_;
    }
    return frame;
}

// Must be called once for each frame that next returned, even if the pixels are not wanted: giflib
// reaches the next record only after the whole image is decoded.
void GifReader::readPixels(GifFrame& frame) {
    GifFileType* gif = gif_.get();
    frame.pixels.resize(std::size_t(frame.width) * std::size_t(frame.height));
    // An image without pixels has no rows to ask for, so its compressed blocks are passed over up
    // to their end.
    if (frame.stored.width == 0 || frame.stored.height == 0) {
        int codeSize = 0;
        GifByteType* block = nullptr;
        checkGiflib(DGifGetCode(gif, &codeSize, &block));
        while (block != nullptr) checkGiflib(DGifGetCodeNext(gif, &block));
    } else {
        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        const int passes = frame.interlaced ? 4 : 1;
        // As wide as in the file, because giflib decodes whole rows; the part beyond the screen's
        // right edge is dropped in the copy.
        std::vector<std::uint8_t> row(std::size_t(frame.stored.width));
        for (int pass = 0; pass < passes; ++pass) {
            // For an interlaced height of 10 the rows come as 0, 8, then 4, then 2, 6, then 1, 3,
            // 5, 7, 9.
            const int start = passes == 1 ? 0 : starts[pass], step = passes == 1 ? 1 : steps[pass];
            for (int y = start; y < frame.stored.height; y += step) {
                checkGiflib(DGifGetLine(gif, row.data(), frame.stored.width));
                // Goes on rather than stops: the row had to be decoded to keep giflib in step, and
                // with interlace a later pass returns to rows on the screen.
                if (y >= frame.height) continue;  // below the screen
                std::copy_n(row.begin(), frame.width,
                            frame.pixels.begin() + std::ptrdiff_t(y) * frame.width);
            }
        }
    }
    // The records after the picture are no longer measured against this frame's limit.
    source_->frameLimit.reset();
}

// Pixels are 16 bits wide so that the transparent value, -1, stays apart from the registers 0 to
// 255.
GifScreen::GifScreen(int width, int height)
    : width_(width),
      height_(height),
      pixels_(std::size_t(width) * std::size_t(height), transparent) {}

// Needs the pixels from readPixels. The frame's rectangle is not checked here, as readFrameHeader
// has clipped it.
void GifScreen::draw(const GifFrame& frame, const std::array<std::uint8_t, 256>& registerOf) {
    const auto at = [this](int x, int y) {
        return std::size_t(y) * std::size_t(width_) + std::size_t(x);
    };
    // Saved before any pixel is drawn. The frame's own rectangle is enough, since the drawing
    // below touches nothing else.
    if (frame.disposal == DISPOSE_PREVIOUS) {
        before_.clear();
        for (int y = 0; y < frame.height; ++y) {
            const auto row =
                pixels_.begin() + static_cast<std::ptrdiff_t>(at(frame.left, frame.top + y));
            before_.insert(before_.end(), row, row + frame.width);
        }
    }
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels.data() + std::size_t(y) * std::size_t(frame.width);
        std::int16_t* target = pixels_.data() + at(frame.left, frame.top + y);
        for (int x = 0; x < frame.width; ++x) {
            // Compared as the file's index, before the map, so another index that maps to the same
            // register is still drawn.
            if (frame.transparentIndex && row[x] == *frame.transparentIndex) continue;
            target[x] = registerOf[row[x]];
        }
    }
}

// Leaves the screen as it is, so gifSprites can take two pictures of one frame with different
// fills.
IndexedImage GifScreen::picture(std::uint8_t fill) const {
    IndexedImage image(width_, height_);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        image.indices[i] = pixels_[i] == transparent ? fill : static_cast<std::uint8_t>(pixels_[i]);
    }
    return image;
}

// Must follow picture and get the same frame as the last draw, whose saved rows it puts back.
// Disposal 2 clears to transparent, not to the GIF's background colour, so such pixels later take
// the fill.
void GifScreen::dispose(const GifFrame& frame) {
    if (frame.disposal != DISPOSE_BACKGROUND && frame.disposal != DISPOSE_PREVIOUS) return;
    for (int y = 0; y < frame.height; ++y) {
        std::int16_t* row = pixels_.data() + std::size_t(frame.top + y) * std::size_t(width_) +
                            std::size_t(frame.left);
        if (frame.disposal == DISPOSE_BACKGROUND) {
            std::fill(row, row + frame.width, transparent);
        } else {
            std::copy_n(before_.begin() + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width,
                        row);
        }
    }
}

namespace {

// The registers that each frame's indices become, as for an indexed PNG: the indices kept (the
// user told when the GIF's colours for them differ from the palette), or with --remap each
// colour a frame uses taken to the nearest register (the user told of the largest error).
class FrameColours {
  public:
    FrameColours(const Palette& palette, bool remap) : palette_(palette), remap_(remap) {
        // Built just for --remap; registersFor uses it in that mode alone.
        if (remap_) nearest_.emplace(palette);
    }

    // Starts from a map of each index to itself, which without --remap is returned unchanged. The
    // counts for report build up over the frames, so one object must serve the whole file.
    std::array<std::uint8_t, 256> registersFor(const GifFrame& frame) {
        std::array<bool, 256> used{};
        for (std::uint8_t index : frame.pixels) used[index] = true;
        // Transparent pixels are not drawn, so their colour should neither be noted as differing
        // nor count as an error.
        if (frame.transparentIndex) used[*frame.transparentIndex] = false;
        std::array<std::uint8_t, 256> registerOf{};
        std::iota(registerOf.begin(), registerOf.end(), std::uint8_t{0});
        const ColourList* table = frame.colours ? &*frame.colours : nullptr;
        for (int i = 0; i < 256; ++i) {
            if (!used[i]) continue;
            // A table may hold fewer than 256 colours: with 32 of them, index 40 has no colour.
            // Without --remap such an index counts as differing.
            const bool coloured = table != nullptr && i < static_cast<int>(table->size());
            if (!remap_) {
                // A set, so an index that differs in several frames is counted once.
                if (!coloured || sixBitColour((*table)[i]) != palette_[i]) differing_.insert(i);
                continue;
            }
            if (!coloured) continue;  // no colour to go by: the index is kept
            const Rgb8 colour = (*table)[i];
            const Rgb6 six = sixBitColour(colour);
            registerOf[i] = nearest_->indexOf(six);
            const int distance = squaredDistance(six, palette_[registerOf[i]]);
            // The colour packed into one number, 8 bits a component: 255, 128, 0 becomes 0xFF8000.
            const std::uint32_t key = (std::uint32_t{colour.red} << 16) |
                                      (std::uint32_t{colour.green} << 8) | colour.blue;
            // A colour met before, in this frame or an earlier one, is not counted again. Its
            // register is already set above, so the skip leaves out the statistics alone.
            if (!inUse_.insert(key).second) continue;
            inexact_ += distance > 0;
            // Strictly greater, so among equal errors the first one met is reported.
            if (distance > worstDistance_) {
                worstDistance_ = distance;
                worstIndex_ = i;
                worstFrame_ = frame.number;
                worstRegister_ = registerOf[i];
            }
        }
        return registerOf;
    }

    // Meant for after the last frame, when the counts cover the whole file.
    void report(const std::string& name, std::ostream& notes) const {
        if (!remap_) {
            if (!differing_.empty()) {
                note(notes) << name << ": its own colours differ from the palette at "
                            << differing_.size()
                            << " of the indices it uses; the indices are kept\n";
            }
            return;
        }
        noteRemapping(notes, name, static_cast<int>(inUse_.size()), inexact_, worstDistance_,
                      "index " + std::to_string(worstIndex_) + " of frame " +
                          std::to_string(worstFrame_) + ", now register " +
                          std::to_string(worstRegister_));
    }

  private:
    const Palette& palette_;
    bool remap_;
    std::optional<NearestColour> nearest_;
    std::set<int> differing_;
    std::set<std::uint32_t> inUse_;
    int inexact_ = 0, worstDistance_ = 0, worstIndex_ = 0, worstFrame_ = 0, worstRegister_ = 0;
};

// Cuts a rectangle out of the picture. The rows are packed at the sprite's own width: in a sprite
// 5 wide, x 2 of row 3 goes to pixel 17. The size must be one a sprite can hold, as nothing is
// checked here.
SpriteImage spriteOf(const IndexedImage& picture, int left, int top, SpriteSize size) {
    SpriteImage sprite;
    sprite.width = static_cast<std::int16_t>(size.width);
    sprite.height = static_cast<std::int16_t>(size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            sprite.pixels[std::size_t(y * size.width + x)] = picture.at(left + x, top + y);
        }
    }
    return sprite;
}

// Adds the file and the frame to the error of reduce.
IndexedImage reduced(const IndexedImage& picture, int scale, const std::string& name, int frame) {
    if (scale == 1) return picture;
    try {
        return reduce(picture, scale);
    } catch (const InputError& error) {
        throw InputError(name + ": frame " + std::to_string(frame) + ": " + error.what());
    }
}

// How the frames become sprites, decided at the first frame from the screen's size, the note
// and the options, before any pixel is read.
struct GifPlan {
    std::optional<GifNote> note;  // the sprites are cut out of the frames by it
    int scale = 1;                // of the whole frames
    bool wholeFrames = true;      // each frame, reduced, can be a sprite
    // Two fills, because the whole frames are the fallback when the note is dropped, and the
    // note's transparent index must not carry over to them.
    std::uint8_t noteFill = 0, wholeFill = 0;
};

// Needs the first frame's header to have been read, as the comments are complete by then. Either a
// fitting note is chosen or the whole frames must be possible sprites; otherwise it throws before
// any pixel is decoded.
GifPlan planOf(const ImportOptions& options, const GifReader& reader, std::ostream& notes) {
    const std::string& name = options.pngFile;
    GifPlan plan;
    // A scale given by the user overrules the note, which is then not even looked for.
    if (!options.scale) {
        for (const std::string& comment : reader.comments()) {
            if (comment.rfind(gifNoteStart, 0) != 0) continue;
            const std::optional<GifNote> parsed = parseGifNote(comment);
            const SpriteSize canvas = parsed ? parsed->canvas() : SpriteSize{};
            // The note must account for the screen exactly: a canvas of 24 x 21 at scale 4 fits a
            // GIF of 96 x 84 and no other. The first note that fits is used; those before it that
            // do not are reported.
            if (parsed && std::int64_t{canvas.width} * parsed->scale == reader.width() &&
                std::int64_t{canvas.height} * parsed->scale == reader.height()) {
                plan.note = parsed;
                break;
            }
            note(notes) << name << ": its pixmint note does not fit the GIF; not used\n";
        }
    }
    plan.wholeFill = options.transparentGiven ? options.transparentIndex : 0;
    if (plan.note) {
        plan.noteFill = options.transparentGiven ? options.transparentIndex
                                                 : plan.note->transparentIndex.value_or(0);
        // Not an error when false: the note's sprites may still do, and gifSprites refuses the
        // file if they do not. The scale stays 1 for the whole frames here.
        plan.wholeFrames = spriteSizeAllowed({reader.width(), reader.height()});
        return plan;
    }
    plan.scale = options.scale.value_or(1);
    // At scale 8 a screen of 100 x 84 is refused, as 100 leaves 4 over.
    if (reader.width() % plan.scale != 0 || reader.height() % plan.scale != 0) {
        throw InputError(name + ": " + sizeText(reader.width(), reader.height()) +
                         " pixels is not a whole number of " + sizeText(plan.scale, plan.scale) +
                         " blocks");
    }
    const SpriteSize whole{reader.width() / plan.scale, reader.height() / plan.scale};
    if (!spriteSizeAllowed(whole)) {
        throw InputError(name + ": its frames are " + sizeText(whole.width, whole.height) +
                         " pixels" + (plan.scale > 1 ? " when reduced" : "") + "; " +
                         spriteSizeRule);
    }
    return plan;
}

}  // namespace

// The frames are counted only as they are read, so the note's sprites and the whole frames are
// gathered side by side, and the choice between them falls after the last frame.
std::vector<SpriteImage> gifSprites(const ImportOptions& options, const Palette& palette,
                                    std::ostream& notes) {
    const std::string& name = options.pngFile;
    if (options.cell) throw UsageError("--cell is for PNG input; a GIF's frames are its sprites");
    GifReader reader(name);
    GifScreen screen(reader.width(), reader.height());
    FrameColours colours(palette, options.remap);
    GifPlan plan;
    std::vector<SpriteImage> noted, whole;
    int frames = 0;
    while (std::optional<GifFrame> frame = reader.next()) {
        ++frames;
        // Not possible before the loop: the comments that may hold the note are read on the way to
        // the first frame.
        if (frame->number == 1) plan = planOf(options, reader, notes);
        reader.readPixels(*frame);
        screen.draw(*frame, colours.registersFor(*frame));
        // Frames beyond the note's list add nothing here, which keeps the index below in range;
        // the differing count is found after the loop.
        if (plan.note && noted.size() < plan.note->sprites.size()) {
            const GifNote& kept = *plan.note;
            const IndexedImage picture =
                reduced(screen.picture(plan.noteFill), kept.scale, name, frame->number);
            const SpriteSize size = kept.sprites[noted.size()];
            // The offset at which a sprite of this size lies centred on the note's canvas, so that
            // the free border around it is cut away.
            const SpriteSize offset = centredOffset(kept.canvas(), size);
            noted.push_back(spriteOf(picture, offset.width, offset.height, size));
        }
        if (plan.wholeFrames) {
            const IndexedImage picture =
                reduced(screen.picture(plan.wholeFill), plan.scale, name, frame->number);
            whole.push_back(spriteOf(picture, 0, 0, {picture.width, picture.height}));
        }
        // Last in the loop, since it may wipe the frame that the pictures above have to show.
        screen.dispose(*frame);
    }
    if (frames == 0) throw InputError(name + ": the GIF has no frames");
    colours.report(name, notes);
    if (!plan.note) return whole;
    // The note holds only if it lists exactly one sprite for each frame; otherwise the whole
    // frames take over.
    if (static_cast<std::size_t>(frames) == plan.note->sprites.size()) return noted;
    note(notes) << name << ": its pixmint note lists " << plan.note->sprites.size()
                << " sprites for " << frames << " frames; not used\n";
    // No whole frame was gathered in this case, so there is nothing to fall back on.
    if (!plan.wholeFrames) {
        throw InputError(name + ": its frames are " + sizeText(reader.width(), reader.height()) +
                         " pixels; " + spriteSizeRule);
    }
    return whole;
}
