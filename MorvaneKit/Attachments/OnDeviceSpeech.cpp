#include "MorvaneKit/Attachments/OnDeviceSpeech.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <pocketsphinx.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/Text.h"

namespace morvane::OnDeviceSpeech {

namespace fs = std::filesystem;

namespace {

const fs::path modelsFolder = "/usr/share/pocketsphinx/model";

// "en_US.UTF-8", "en-us" → "en-us": the folder name the models are installed under.
std::string modelName(const std::string& locale) {
    std::string id = locale.substr(0, locale.find_first_of(".@"));
    for (char& c : id)
        if (c == '_') c = '-';
    return Text::lowercased(id);
}

std::optional<Model> installed(const std::string& name) {
    const fs::path folder = modelsFolder / name;
    Model m{folder / name, folder / (name + ".lm.bin"), folder / ("cmudict-" + name + ".dict")};
    std::error_code error;
    if (fs::is_directory(m.acoustic, error) && fs::is_regular_file(m.language, error) && fs::is_regular_file(m.dictionary, error)) return m;
    return std::nullopt;
}

// A recognised word as the transcript writes it; none for silence, noise and sentence marks.
std::optional<std::string> word(const char* raw) {
    if (!raw) return std::nullopt;
    std::string w = raw;
    if (w.empty() || w.front() == '<' || w.front() == '[' || w.starts_with("++")) return std::nullopt;
    if (auto paren = w.find('('); paren != std::string::npos && paren > 0) w.erase(paren);  // another pronunciation
    return w;
}

struct Decoder {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* ps = nullptr;
    ~Decoder() {
        if (ps) ps_free(ps);
        if (config) cmd_ln_free_r(config);
    }
};

}  // namespace

std::optional<Model> model(const std::string& locale) {
    if (auto own = installed(modelName(locale))) return own;
    return installed("en-us");
}

std::string displayName(const std::string& locale) {
    const std::string id = locale.substr(0, locale.find_first_of(".@"));
    icu::Locale loc(id.c_str());
    icu::UnicodeString name;
    loc.getDisplayName(loc, name);
    std::string out;
    name.toUTF8String(out);
    return out.empty() ? id : out;
}

std::string currentLocale() {
    for (const char* key : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(key); value && *value) {
            std::string id(value);
            id = id.substr(0, id.find_first_of(".@"));
            if (!id.empty() && id != "C" && id != "POSIX") return id;
        }
    return "en_US";
}

std::expected<Transcription, AttachmentReadError> transcribe(const fs::path& samples, const std::string& locale,
                                                            const std::function<bool()>& timeUp) {
    auto chosen = model(locale);
    if (!chosen)
        return std::unexpected(AttachmentReadError("This iPad has no on-device speech model for " + displayName(locale) +
                                                   ", and recordings are never sent to a server to transcribe."));
    std::ifstream in(samples, std::ios::binary);
    if (!in) return std::unexpected(AttachmentReadError("This recording couldn’t be opened: it may be damaged, or of a kind this iPad doesn’t play."));

    Decoder d;
    const std::string acoustic = chosen->acoustic.string(), language = chosen->language.string(), dictionary = chosen->dictionary.string();
    d.config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(), "-dict", dictionary.c_str(),
                           "-samprate", "16000", "-logfn", "/dev/null", nullptr);
    if (d.config) d.ps = ps_init(d.config);
    if (!d.ps) return std::unexpected(AttachmentReadError("This iPad has no on-device speech model for " + displayName(locale) +
                                                          ", and recordings are never sent to a server to transcribe."));
    const double frameRate = double(cmd_ln_int32_r(d.config, "-frate"));

    Transcription out;
    std::int64_t fed = 0;        // samples handed to the recogniser
    std::int64_t utterance = 0;  // where the current utterance began
    bool inSpeech = false;
    auto collect = [&] {
        ps_end_utt(d.ps);
        std::string text;
        std::optional<double> start;
        for (ps_seg_t* seg = ps_seg_iter(d.ps); seg; seg = ps_seg_next(seg)) {
            auto w = word(ps_seg_word(seg));
            if (!w) continue;
            int first = 0, last = 0;
            ps_seg_frames(seg, &first, &last);
            if (!start) start = double(utterance) / sampleRate + first / frameRate;
            text += (text.empty() ? "" : " ") + *w;
        }
        if (start) out.segments.push_back({text, *start});
    };
    std::vector<std::int16_t> chunk(4096);
    ps_start_utt(d.ps);
    while (true) {
        if (timeUp && timeUp()) {
            collect();
            out.reached = out.segments.empty() ? 0.0 : out.segments.back().start;
            return out;
        }
        in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(chunk.size() * sizeof(std::int16_t)));
        const auto count = std::size_t(in.gcount()) / sizeof(std::int16_t);
        if (count == 0) break;
        ps_process_raw(d.ps, chunk.data(), count, FALSE, FALSE);
        fed += std::int64_t(count);
        const bool now = ps_get_in_speech(d.ps);
        if (now) inSpeech = true;
        else if (inSpeech) {
            // A pause ends an utterance: its words become one segment stamped where they began.
            collect();
            inSpeech = false;
            utterance = fed;
            ps_start_utt(d.ps);
        }
    }
    collect();
    return out;
}

}  // namespace morvane::OnDeviceSpeech
