/*
 * Wraps one libmpg123 handle that is fed bytes by the caller and never opens a file itself. A
 * handle exists only between a successful init and exit; decoding without one reports an error.
 * The library as a whole is initialised once, before the first decoder is made.
 */
#include "audio/Mp3Decoder.h"

#include <mpg123.h>

namespace vokabrix::audio {
namespace {

// libmpg123 in feed mode: frames go in as they are read from the file and
// 16-bit PCM at the stream's own rate comes out.
class Mpg123Decoder : public Mp3Decoder {
public:
    ~Mpg123Decoder() override { exit(); }

    // Can be called again to start a new stream, since the old handle is released first. On
    // failure no handle remains.
    bool init(int channels) override {
        exit();
        int err = MPG123_OK;
        handle_ = mpg123_new(nullptr, &err);
        if (!handle_)
            return false;
        mpg123_param(handle_, MPG123_ADD_FLAGS,
                     MPG123_QUIET | (channels == 1 ? MPG123_FORCE_MONO : MPG123_FORCE_STEREO), 0);
        // Clears the accepted output formats, then allows just 16-bit samples in the wanted layout
        // at each rate the library knows, so no other encoding can come out.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        std::size_t count = 0;
        mpg123_rates(&rates, &count);
        const int layout = channels == 1 ? MPG123_MONO : MPG123_STEREO;
        for (std::size_t i = 0; i < count; ++i)
            mpg123_format(handle_, rates[i], layout, MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(handle_) != MPG123_OK) {
            exit();
            return false;
        }
        return true;
    }

    void exit() override {
        if (!handle_)
            return;
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }

    DecodeResult decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                        std::size_t outSize, std::size_t& produced) override {
        produced = 0;
        if (!handle_)
            return DecodeResult::Error;
        const int r = mpg123_decode(handle_, in, inSize, out, outSize, &produced);
        switch (r) {
        case MPG123_OK:
        // The library reports a new format before handing out samples, so Ok may come with
        // produced at 0.
        case MPG123_NEW_FORMAT:
            return DecodeResult::Ok;
        case MPG123_NEED_MORE:
        case MPG123_DONE:
            // Samples can arrive together with the request for more input; Ok makes sure the
            // caller does not miss them.
            return produced > 0 ? DecodeResult::Ok : DecodeResult::NeedMore;
        default:
            return DecodeResult::Error;
        }
    }

private:
    mpg123_handle* handle_ = nullptr;
};

} // namespace

std::unique_ptr<Mp3Decoder> makeMpg123Decoder() {
    // Runs once per process, and a failure is remembered: later calls return nullptr too.
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready)
        return nullptr;
    return std::make_unique<Mpg123Decoder>();
}

} // namespace vokabrix::audio
