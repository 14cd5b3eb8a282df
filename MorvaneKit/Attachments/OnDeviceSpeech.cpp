#include "MorvaneKit/Attachments/OnDeviceSpeech.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <pocketsphinx.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Platform/SharedLibrary.h"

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

// The recogniser's library, opened on first use: with the numeric libraries it needs it would
// otherwise be loaded by every process that reads an attachment.
#define MORVANE_SPHINX(F)                                                                                                  \
    F(cmd_ln_init) F(cmd_ln_free_r) F(cmd_ln_int_r) F(ps_args) F(ps_init) F(ps_free) F(ps_start_utt) F(ps_end_utt)         \
    F(ps_process_raw) F(ps_get_in_speech) F(ps_seg_iter) F(ps_seg_next) F(ps_seg_word) F(ps_seg_frames)
struct Sphinx {
#define MORVANE_FIELD(name) decltype(&::name) name = nullptr;
    MORVANE_SPHINX(MORVANE_FIELD)
#undef MORVANE_FIELD

    static const Sphinx* loaded() {
        return SharedLibrary::table<Sphinx>({"libpocketsphinx.so.3", "libpocketsphinx.so"}, [](SharedLibrary& library, Sphinx& functions) {
#define MORVANE_FIND(name) library.find(functions.name, #name);
            MORVANE_SPHINX(MORVANE_FIND)
#undef MORVANE_FIND
        });
    }
};

struct Decoder {
    const Sphinx& sphinx;
    cmd_ln_t* config = nullptr;
    ps_decoder_t* ps = nullptr;
    ~Decoder() {
        if (ps) sphinx.ps_free(ps);
        if (config) sphinx.cmd_ln_free_r(config);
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
        return std::unexpected(AttachmentReadError(std::string(PlatformWords::thisComputerAtStart) + " has no on-device speech model for " + displayName(locale) +
                                                   ", and recordings are never sent to a server to transcribe."));
    std::ifstream in(samples, std::ios::binary);
    if (!in) return std::unexpected(AttachmentReadError("This recording couldn’t be opened: it may be damaged, or of a kind " + std::string(PlatformWords::thisComputer) + " doesn’t play."));

    const Sphinx* sphinx = Sphinx::loaded();
    if (!sphinx)
        return std::unexpected(AttachmentReadError(std::string(PlatformWords::thisComputerAtStart) + " has no on-device speech model for " + displayName(locale) +
                                                   ", and recordings are never sent to a server to transcribe."));
    Decoder d{*sphinx};
    const std::string acoustic = chosen->acoustic.string(), language = chosen->language.string(), dictionary = chosen->dictionary.string();
    d.config = sphinx->cmd_ln_init(nullptr, sphinx->ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(), "-dict", dictionary.c_str(),
                           "-samprate", "16000", "-logfn", "/dev/null", nullptr);
    if (d.config) d.ps = sphinx->ps_init(d.config);
    if (!d.ps) return std::unexpected(AttachmentReadError(std::string(PlatformWords::thisComputerAtStart) + " has no on-device speech model for " + displayName(locale) +
                                                          ", and recordings are never sent to a server to transcribe."));
    const double frameRate = double(sphinx->cmd_ln_int_r(d.config, "-frate"));

    Transcription out;
    std::int64_t fed = 0;        // samples handed to the recogniser
    std::int64_t utterance = 0;  // where the current utterance began
    bool inSpeech = false;
    auto collect = [&] {
        sphinx->ps_end_utt(d.ps);
        std::string text;
        std::optional<double> start;
        for (ps_seg_t* seg = sphinx->ps_seg_iter(d.ps); seg; seg = sphinx->ps_seg_next(seg)) {
            auto w = word(sphinx->ps_seg_word(seg));
            if (!w) continue;
            int first = 0, last = 0;
            sphinx->ps_seg_frames(seg, &first, &last);
            if (!start) start = double(utterance) / sampleRate + first / frameRate;
            text += (text.empty() ? "" : " ") + *w;
        }
        if (start) out.segments.push_back({text, *start});
    };
    std::vector<std::int16_t> chunk(4096);
    sphinx->ps_start_utt(d.ps);
    while (true) {
        if (timeUp && timeUp()) {
            collect();
            out.reached = out.segments.empty() ? 0.0 : out.segments.back().start;
            return out;
        }
        in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(chunk.size() * sizeof(std::int16_t)));
        const auto count = std::size_t(in.gcount()) / sizeof(std::int16_t);
        if (count == 0) break;
        sphinx->ps_process_raw(d.ps, chunk.data(), count, FALSE, FALSE);
        fed += std::int64_t(count);
        const bool now = sphinx->ps_get_in_speech(d.ps);
        if (now) inSpeech = true;
        else if (inSpeech) {
            // A pause ends an utterance: its words become one segment stamped where they began.
            collect();
            inSpeech = false;
            utterance = fed;
            sphinx->ps_start_utt(d.ps);
        }
    }
    collect();
    return out;
}

}  // namespace morvane::OnDeviceSpeech
