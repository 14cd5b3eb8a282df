/*
 * Turns the bytes of a recording into a transcript by way of files in a folder made for that read.
 * The bytes are written out, a GStreamer pipeline is paused to learn length and streams, then
 * played to write raw samples, which go to the speech recogniser. The order matters: pausing is
 * what makes the decoder announce its streams, and without a linked sound stream there is nothing
 * to export. Streams are announced on GStreamer's threads, so what they record is shared under a
 * lock. Trouble with the folder or the source file throws, while a recording that can't be decoded
 * comes back as an error value.
 */
#include "MorvaneKit/Attachments/RecordingAttachmentReader.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>

#include <glib.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "MorvaneCore/Foundation/PlatformWords.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Attachments/OnDeviceSpeech.h"

namespace morvane {

namespace fs = std::filesystem;
namespace Rules = AttachmentTranscriptRules;

namespace {

const std::string unreadable = "This recording couldn’t be opened: it may be damaged, or of a kind " + std::string(PlatformWords::thisComputer) + " doesn’t play.";

// decodebin's answers to "autoplug-select".
constexpr int autoplugTry = 0, autoplugExpose = 1;

// `call_once` makes concurrent readers wait until the first has finished initialising.
void startGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// The read's own folder, gone with every way out of the read.
struct Folder {
    fs::path path;
    ~Folder() {
        // The overload with an error code keeps the destructor from throwing, which would end the
        // program while another exception is on its way.
        std::error_code error;
        fs::remove_all(path, error);  // removes links, never what they point at
    }
};

void write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a full disk shows in the test below and not after
    // it.
    out.close();
    if (!out) throw fs::filesystem_error("Couldn’t write the recording", path, std::make_error_code(std::errc::io_error));
}

// A decoding pipeline over one file: the first sound stream goes to 16 kHz mono samples, any
// other stream is left encoded and dropped.
class Sound {
public:
    // `ready_` stays false on each early return, and `probe` then gives nothing.
    explicit Sound(const fs::path& source) {
        pipeline_ = gst_pipeline_new(nullptr);
        GstElement* file = gst_element_factory_make("filesrc", nullptr);
        GstElement* decode = gst_element_factory_make("decodebin", nullptr);
        if (!pipeline_ || !file || !decode) {
            // Elements belong to the pipeline only once added to it, so here they are released by
            // hand. The destructor sees to the pipeline.
            if (file) gst_object_unref(file);
            if (decode) gst_object_unref(decode);
            return;
        }
        g_object_set(file, "location", source.c_str(), nullptr);
        gst_bin_add_many(GST_BIN(pipeline_), file, decode, nullptr);
        if (!gst_element_link(file, decode)) return;
        g_signal_connect(decode, "autoplug-select", G_CALLBACK(+[](GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
                             // Pictures are never looked at: leave video and image streams undecoded.
                             const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
                             const std::string k = klass ? klass : "";
                             // Only decoders are refused: "Codec/Decoder/Video" matches,
                             // "Codec/Parser/Video" does not. A refused stream is exposed still
                             // encoded, so `added` gets its pad and can note that there is video.
                             const bool picture = k.find("Decoder") != std::string::npos &&
                                                  (k.find("Video") != std::string::npos || k.find("Image") != std::string::npos);
                             return picture ? autoplugExpose : autoplugTry;
                         }),
                         nullptr);
        g_signal_connect(decode, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer self) { static_cast<Sound*>(self)->added(pad); }),
                         this);
        ready_ = true;
    }
    ~Sound() {
        if (!pipeline_) return;
        // Going to NULL stops the streaming threads, so `added` is not called on an object that is
        // gone.
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }
    // The signal handler holds `this`, so the object must stay where it was built.
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    struct Probe {
        // In seconds; 0 when the length is not known, which `read` refuses.
        double duration = 0;
        bool audio = false, video = false;
    };

    // Brought to a stop on its first samples: its length and what streams it has.
    std::optional<Probe> probe() {
        // Pausing lets data flow just until the sinks hold their first sample. By then the decoder
        // has exposed its streams and `added` has run for them.
        if (!ready_ || gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) return std::nullopt;
        if (!waitFor(GstMessageType(GST_MESSAGE_ASYNC_DONE), 60 * GST_SECOND)) return std::nullopt;
        gint64 length = -1;
        if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length)) length = -1;
        std::lock_guard guard(lock_);
        // GStreamer counts in nanoseconds: 2500000000 becomes 2.5.
        return Probe{length >= 0 ? double(length) / double(GST_SECOND) : 0, sink_ != nullptr, video_};
    }

    // Writes the samples of the first `seconds` to `to`; false when decoding fails.
    bool exportSamples(double seconds, const fs::path& to) {
        // The pointer is borrowed from the pipeline, which lives as long as this object. The lock
        // is not held while samples are pulled.
        GstElement* sink = nullptr;
        {
            std::lock_guard guard(lock_);
            sink = sink_;
        }
        if (!sink || gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return false;
        std::ofstream out(to, std::ios::binary | std::ios::trunc);
        // In bytes, two to a sample: 1.5 seconds at 16 kHz is 24000 samples, or 48000 bytes.
        const auto wanted = std::uint64_t(std::llround(seconds * OnDeviceSpeech::sampleRate)) * 2;
        std::uint64_t written = 0;
        int idle = 0;
        while (written < wanted) {
            GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), GST_SECOND);
            if (!sample) {
                // Sound that ends before the wanted length is not a failure; the file is just
                // shorter.
                if (gst_app_sink_is_eos(GST_APP_SINK(sink))) break;
                // Each empty pull has waited up to a second, so the 61st in a row gives up. A
                // sample sets the count back.
                if (failed() || ++idle > 60) return false;
                continue;
            }
            idle = 0;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            GstMapInfo map;
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                // The last buffer is cut to fit: with 1000 bytes still wanted, a buffer of 4096
                // gives its first 1000.
                const auto take = std::min<std::uint64_t>(map.size, wanted - written);
                out.write(reinterpret_cast<const char*>(map.data), std::streamsize(take));
                written += take;
                gst_buffer_unmap(buffer, &map);
            }
            gst_sample_unref(sample);
        }
        // An error can also end the stream, so a loop that finished may still have followed a
        // failed decode.
        if (failed()) return false;
        out.close();
        return bool(out);
    }

private:
    // Runs on a streaming thread for each pad the decoder exposes, and links it to either the
    // sample chain or a sink that discards it.
    void added(GstPad* pad) {
        // A new pad may not have settled its format yet; what it could carry then serves to tell
        // its kind.
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps) caps = gst_pad_query_caps(pad, nullptr);
        const std::string kind = caps && gst_caps_get_size(caps) > 0 ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
        if (caps) gst_caps_unref(caps);
        std::lock_guard guard(lock_);
        // Only the first sound stream gets the chain; later ones fall through to the discarding
        // sink.
        if (kind.starts_with("audio/x-raw") && !sink_) {
            GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
            GstElement* resample = gst_element_factory_make("audioresample", nullptr);
            GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
            GstElement* sink = gst_element_factory_make("appsink", nullptr);
            if (!convert || !resample || !filter || !sink) return;
            // Fixes the form of the samples: signed 16-bit little-endian, one channel. The two
            // converters before the filter adapt whatever was decoded.
            GstCaps* wanted = gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "S16LE", "rate", G_TYPE_INT,
                                                  OnDeviceSpeech::sampleRate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                                                  "interleaved", nullptr);
            g_object_set(filter, "caps", wanted, nullptr);
            gst_caps_unref(wanted);
            // Without `sync` the sound is decoded as fast as it can be, not at playing speed. With
            // 64 buffers waiting, the pipeline pauses for the reader and drops nothing, which
            // bounds memory.
            g_object_set(sink, "sync", FALSE, "max-buffers", 64u, "drop", FALSE, nullptr);
            gst_bin_add_many(GST_BIN(pipeline_), convert, resample, filter, sink, nullptr);
            if (!gst_element_link_many(convert, resample, filter, sink, nullptr)) return;
            // Elements added to a running pipeline must be brought to its state. The sink goes
            // first, so that each element is ready before the one feeding it.
            for (GstElement* e : {sink, filter, resample, convert}) gst_element_sync_state_with_parent(e);
            GstPad* into = gst_element_get_static_pad(convert, "sink");
            const bool linked = gst_pad_link(pad, into) == GST_PAD_LINK_OK;
            gst_object_unref(into);
            // Set only once linked, so a non-null `sink_` means sound can reach it.
            if (linked) sink_ = sink;
            return;
        }
        if (kind.starts_with("video/") || kind.starts_with("image/")) video_ = true;
        // Anything else flows into a sink that drops it, so the sound is not held up.
        GstElement* drop = gst_element_factory_make("fakesink", nullptr);
        if (!drop) return;
        // With `async` off this sink takes no part in the pause, so a sparse stream such as
        // subtitles can't hold up ASYNC_DONE.
        g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(pipeline_), drop);
        gst_element_sync_state_with_parent(drop);
        GstPad* into = gst_element_get_static_pad(drop, "sink");
        gst_pad_link(pad, into);
        gst_object_unref(into);
    }

    // True when the pipeline itself posts `type`; an error or a timeout gives false. The timeout
    // starts anew after each message that is passed over.
    bool waitFor(GstMessageType type, GstClockTime timeout) {
        GstBus* bus = gst_element_get_bus(pipeline_);
        bool reached = false;
        while (GstMessage* message = gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(type | GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
            const auto got = GST_MESSAGE_TYPE(message);
            // Compared before the message is released, as the message holds the reference to its
            // source.
            const bool ours = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline_);
            gst_message_unref(message);
            if (got == GST_MESSAGE_ERROR) break;
            if (got == type && ours) {
                reached = true;
                break;
            }
            if (got == GST_MESSAGE_EOS) {
                // A stream that has already ended has nothing more to wait for, so this counts as
                // paused.
                reached = type == GST_MESSAGE_ASYNC_DONE;
                break;
            }
        }
        gst_object_unref(bus);
        return reached;
    }

    // Looks without waiting, and takes the error off the bus: a second call would not see the same
    // one, so callers give up on the first true.
    bool failed() {
        GstBus* bus = gst_element_get_bus(pipeline_);
        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (!error) return false;
        gst_message_unref(error);
        return true;
    }

    GstElement* pipeline_ = nullptr;
    bool ready_ = false;
    std::mutex lock_;  // pads arrive on streaming threads
    // Guarded by `lock_`, as is `video_`. Owned by the pipeline; null until a sound stream is
    // linked.
    GstElement* sink_ = nullptr;
    bool video_ = false;
};

}  // namespace

RecordingAttachmentReader::RecordingAttachmentReader(double maxSeconds, double maxWallSeconds, std::string locale)
    : maxSeconds_(maxSeconds), maxWallSeconds_(maxWallSeconds), locale_(locale.empty() ? OnDeviceSpeech::currentLocale() : std::move(locale)) {}

fs::path RecordingAttachmentReader::temporaryRoot() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime ? fs::path(runtime) : fs::path(g_get_user_cache_dir());
}

// Only the extension of the given name reaches the disk. "Memo.M4A" gives "source.m4a"; "talk."
// and ".mp3" count as having none, so as audio they give "source.m4a".
std::string RecordingAttachmentReader::sourceName(std::string_view name, AttachmentFormat format) {
    std::string ext = fs::path(std::string(name)).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    ext = Text::lowercased(ext);
    if (ext.empty()) ext = format == AttachmentFormat::video ? "mov" : "m4a";
    return "source." + ext;
}

std::expected<AttachmentContent, AttachmentReadError> RecordingAttachmentReader::read(std::string_view bytes, std::string_view name,
                                                                                      AttachmentFormat format) const {
    startGStreamer();
    const fs::path root = temporaryRoot();
    std::error_code error;
    fs::create_directories(root, error);
    Folder folder{root / ("morvane-recording-" + UUID::random().string())};
    // Unlike `create_directories`, `mkdir` fails when the name exists, and it sets the owner-only
    // mode from the start.
    if (::mkdir(folder.path.c_str(), 0700) != 0) {
        // `errno` is kept first, before another call can change it. The path is then cleared so
        // that `folder` does not remove what this read did not make.
        const std::error_code made(errno, std::generic_category());
        folder.path.clear();
        throw fs::filesystem_error("Couldn’t make a folder for the recording", root, made);
    }
    const fs::path source = folder.path / sourceName(name, format);
    write(source, bytes);

    // Declared after `folder`, so destroyed before it: the pipeline lets go of the file before the
    // folder is removed.
    Sound sound(source);
    const auto probe = sound.probe();
    if (!probe || !std::isfinite(probe->duration) || probe->duration <= 0) return std::unexpected(AttachmentReadError(unreadable));
    if (!probe->audio) {
        // Silent video is a valid answer, and so is a file given as audio that turns out to hold
        // pictures. Neither sound nor video in an audio file means it is unreadable.
        if (format != AttachmentFormat::video && !probe->video) return std::unexpected(AttachmentReadError(unreadable));
        return Rules::noSoundTrack(probe->duration);
    }
    const double length = std::min(probe->duration, maxSeconds_);
    const fs::path samples = folder.path / "sound.pcm";
    if (!sound.exportSamples(length, samples)) return std::unexpected(AttachmentReadError(unreadable));

    // The clock starts after decoding, so only recognition counts against `maxWallSeconds_`. A
    // negative limit becomes 0, and the callback then says stop the first time it is asked.
    const auto began = std::chrono::steady_clock::now();
    const auto limit = std::chrono::duration<double>(std::max(0.0, maxWallSeconds_));
    auto heard = OnDeviceSpeech::transcribe(samples, locale_, [&] { return std::chrono::steady_clock::now() - began >= limit; });
    if (!heard) return std::unexpected(heard.error());
    // Running out of time goes before the length cut, as the transcript then ends at `reached`.
    if (heard->reached)
        return Rules::content(heard->segments, probe->duration, *heard->reached, Rules::Stop::time, maxWallSeconds_);
    // A recording exactly as long as the cap is whole: 600 against 600 is not cut.
    const bool cut = maxSeconds_ < probe->duration;
    return Rules::content(heard->segments, probe->duration, std::min(maxSeconds_, probe->duration),
                          cut ? std::optional(Rules::Stop::length) : std::nullopt, maxWallSeconds_);
}

}  // namespace morvane
