// Recordings made by real programs: espeak-ng speaks known sentences into a WAV file, GStreamer
// encodes that sound as an AAC voice memo and muxes it with a test picture into a WebM video (and
// makes a video without sound); the reader decodes them and the on-device recogniser writes the
// transcript.
#include <gtest/gtest.h>
#include <gst/gst.h>

#include <cstdlib>
#include <filesystem>

#include "MorvaneCore/Attachments/AttachmentReaders.h"
#include "MorvaneCore/Foundation/AtomicFile.h"
#include "MorvaneCore/Foundation/Text.h"
#include "MorvaneKit/Attachments/OnDeviceSpeech.h"
#include "MorvaneKit/Attachments/ChildAttachmentReader.h"
#include "MorvaneKit/Attachments/PDFAttachmentReader.h"
#include "MorvaneKit/Attachments/RecordingAttachmentReader.h"

using namespace morvane;
namespace fs = std::filesystem;
using F = AttachmentFormat;

namespace {

// This text is put between single quotes in a shell command, so it must not contain an apostrophe.
const std::string sentence =
    "The president said the government will open new offices in the city. The children are playing in the garden. "
    "Please send the reports on Friday.";

// Words of the sentence the recogniser must hear; a generic language model may miss the odd one.
const std::vector<std::string> distinctive = {"president", "govern", "cit", "children", "garden", "friday"};

// Counts how many of the six words occur, each at most once however often it was heard. The
// transcript is lowercased first because the list is in lower case. Matching is by substring, so
// "govern" also accepts "government" and "cit" accepts both "city" and "cities".
std::size_t heard(const std::string& transcript) {
    const std::string lower = Text::lowercased(transcript);
    std::size_t n = 0;
    for (const auto& w : distinctive) n += lower.find(w) != std::string::npos;
    return n;
}

// Runs a pipeline written in gst-launch form until its stream ends and tells whether it got there.
// An error or a minute without an end gives false, so callers can assert on it before using the
// file.
bool gstreamer(const std::string& description) {
    gst_init(nullptr, nullptr);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        ADD_FAILURE() << (error ? error->message : "no pipeline");
        g_clear_error(&error);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Waits here while the pipeline works on its own threads. The pop returns null when the time
    // runs out, which is why the message is tested before its type is read and before it is
    // released.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference goes; this also makes
    // the file sink close its output.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

// A private temporary root for the reads, and the recordings made once for every test.
struct Recordings : ::testing::Test {
    // Static because they are set once, before the first test, and then shared: making the
    // recordings again for every test would be slow. Tests may read these files but must not
    // change them.
    static inline fs::path folder, speech, memo, video, silentVideo;
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/morvane-recordings-XXXXXX";
        // g_mkdtemp writes the chosen name over the X's, so the pattern has to be a writable
        // array.
        folder = g_mkdtemp(pattern);
        fs::create_directories(folder / "run");
        // Has to be set before any test reads a recording, because clean() looks for leftover
        // folders in this directory.
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        speech = folder / "speech.wav";
        video = folder / "clip.webm";
        silentVideo = folder / "silent.webm";
        memo = folder / "memo.m4a";
        // The WAV file comes first, since both the video and the memo below are encoded from it.
        ASSERT_EQ(std::system(("espeak-ng -v en-us+klatt -s 120 -w '" + speech.string() + "' '" + sentence + "'").c_str()), 0);
        // Sound and picture are two branches that meet in the muxer named "mux". Each has a queue,
        // so it runs on a thread of its own and the muxer can wait for one branch without blocking
        // the other. num-buffers gives the test picture an end; without it the stream would run
        // until the minute is up.
        ASSERT_TRUE(gstreamer("filesrc location=" + speech.string() +
                              " ! wavparse ! audioconvert ! audioresample ! vorbisenc ! queue ! webmmux name=mux ! filesink location=" +
                              video.string() +
                              " videotestsrc num-buffers=40 ! video/x-raw,width=64,height=48,framerate=10/1 ! vp8enc deadline=1 ! queue ! mux."));
        ASSERT_TRUE(gstreamer("filesrc location=" + speech.string() +
                              " ! wavparse ! audioconvert ! audioresample ! avenc_aac ! mp4mux ! filesink location=" + memo.string()));
        // 25 frames at 10 a second make 2.5 seconds, which the tests below expect to read as
        // "0:02".
        ASSERT_TRUE(gstreamer("videotestsrc num-buffers=25 ! video/x-raw,width=64,height=48,framerate=10/1 ! vp8enc deadline=1 ! "
                              "webmmux ! filesink location=" + silentVideo.string()));
    }
    static void TearDownTestSuite() {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(folder);
    }
    static std::string bytes(const fs::path& p) { return readFile(p).value(); }
    // The spoken recording's length, from its WAV header, as the transcript's clock writes it.
    static std::string spokenLength() {
        const std::string wav = bytes(speech);
        // Each byte goes through uint8_t first: where char is signed, a byte of 0x80 or more would
        // otherwise turn negative and fill the upper bits with ones.
        auto le32 = [&](std::size_t at) { return std::uint32_t(std::uint8_t(wav[at])) | std::uint32_t(std::uint8_t(wav[at + 1])) << 8 |
                                                 std::uint32_t(std::uint8_t(wav[at + 2])) << 16 | std::uint32_t(std::uint8_t(wav[at + 3])) << 24; };
        // In this header byte 40 holds the size of the sound data and byte 24 the sample rate; the
        // 2 is the bytes per sample of 16-bit mono. For example, 441,000 bytes at 22,050 samples a
        // second are 441,000 / 2 / 22,050 = 10 seconds.
        return AttachmentTranscriptRules::clock(double(le32(40)) / 2 / le32(24));
    }
    // No read leaves its folder behind.
    static bool clean() {
        // Other entries in the runtime folder are allowed, since libraries may put their own files
        // there; just the reader's prefix counts as a leftover.
        for (const auto& entry : fs::directory_iterator(folder / "run"))
            if (entry.path().filename().string().starts_with("morvane-recording-")) return false;
        return true;
    }
};

}  // namespace

TEST_F(Recordings, SpokenWordsComeBackFromTheSoundAndFromAVideoOfIt) {
    // The three files hold the same speech, so one set of expectations fits them all. The names
    // differ from the files on disk because the format is taken from the name, and the capital
    // letters in "Clip.WEBM" must not matter.
    for (const auto& [file, name] : std::vector<std::pair<fs::path, std::string>>{{speech, "memo.wav"}, {memo, "Voice memo.m4a"}, {video, "Clip.WEBM"}}) {
        const auto content = platformAttachmentReaders().read(bytes(file), name, classifyAttachment(name));
        ASSERT_EQ(content.sections.size(), 1u) << name << ": " << content.note.value_or("");
        EXPECT_EQ(content.sections[0].name, "Transcript");
        // Four of the six words are enough, so a single misheard word doesn't fail the test.
        EXPECT_GE(heard(content.sections[0].text), 4u) << name << ": " << content.sections[0].text;
        EXPECT_EQ(content.note, std::nullopt) << name;
        EXPECT_EQ(content.metadataValue("Duration"), spokenLength()) << name;
        EXPECT_TRUE(clean()) << name;
    }
}

TEST_F(Recordings, LimitsSilentVideosAndBrokenFiles) {
    // Only the first seconds are transcribed, and the note says so.
    const auto cut = RecordingAttachmentReader(1.5, 600, "en_US").read(bytes(speech), "memo.wav", F::audio);
    ASSERT_TRUE(cut) << cut.error().message;
    // The limit of 1.5 seconds appears as "0:01" because the clock drops the fraction.
    EXPECT_EQ(cut->note, "Transcribed the first 0:01 of " + spokenLength() + "; the rest wasn’t transcribed.");
    EXPECT_LE(heard(cut->plainText()), 2u) << cut->plainText();
    // A wall-clock limit already spent: nothing was heard in the time given.
    const auto late = RecordingAttachmentReader(3600, 0, "en_US").read(bytes(speech), "memo.wav", F::audio);
    // Running out of time is not an error: the read succeeds and explains itself in the note.
    ASSERT_TRUE(late);
    EXPECT_EQ(late->note, "No speech was heard in it.");

    // A case without a note is one where the read must fail.
    struct Case { fs::path file; std::string name; F format; std::optional<std::string> note; };
    const std::string broken = "This recording couldn’t be opened: it may be damaged, or of a kind this computer doesn’t play.";
    // The silent video is tried twice, once under an audio name and format. What is found inside
    // decides the result, so both give the same note.
    for (const auto& c : std::vector<Case>{
             {silentVideo, "silent.webm", F::video, "It has no sound track to transcribe."},
             {silentVideo, "silent.ogg", F::audio, "It has no sound track to transcribe."},
             {folder / "junk.mp3", "junk.mp3", F::audio, std::nullopt},
         }) {
        // The junk file is never made on disk, so it gets 4,000 bytes of "x", which form no known
        // recording.
        const std::string data = fs::exists(c.file) ? bytes(c.file) : std::string(4000, 'x');
        const auto content = RecordingAttachmentReader(3600, 600, "en_US").read(data, c.name, c.format);
        if (c.note) {
            ASSERT_TRUE(content) << c.name << ": " << content.error().message;
            EXPECT_EQ(content->note, c.note) << c.name;
            EXPECT_EQ(content->metadataValue("Duration"), "0:02") << c.name;
        } else {
            ASSERT_FALSE(content) << c.name;
            EXPECT_EQ(content.error().message, broken);
        }
    }
    // Covers the failed read too: the temporary folder must go on every way out, not just after a
    // transcript.
    EXPECT_TRUE(clean());
}

TEST(AttachmentRecordingReader, SourceNamesAndLanguages) {
    // The reader's working copy takes the extension of the given name in lower case. Without one,
    // sound falls back to m4a and video to mov.
    EXPECT_EQ(RecordingAttachmentReader::sourceName("memo", F::audio), "source.m4a");
    EXPECT_EQ(RecordingAttachmentReader::sourceName("Clip.MOV", F::video), "source.mov");
    EXPECT_EQ(RecordingAttachmentReader::sourceName("talk", F::video), "source.mov");
    // Only the US English model is installed: every language is heard as it.
    ASSERT_TRUE(OnDeviceSpeech::model("en_US.UTF-8"));
    EXPECT_EQ(OnDeviceSpeech::model("de_DE")->acoustic, OnDeviceSpeech::model("en_US")->acoustic);
    // A language is named in that language itself, and a code with no known name is returned
    // unchanged.
    EXPECT_EQ(OnDeviceSpeech::displayName("de_DE"), "Deutsch (Deutschland)");
    EXPECT_EQ(OnDeviceSpeech::displayName("xx"), "xx");
}
