// soundgen <outdir> [name ...]: writes the game's synthesised sounds as 16-bit mono WAV files.

#include "engine/audio/WavFile.h"
#include "tools/soundgen/Loudness.h"
#include "tools/soundgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Turns the command line into WAV files and yields the process exit code: 0 on success or --help,
// 2 with no arguments, 1 on failure. The requested names are checked against the sound table
// before anything is rendered, then each chosen sound is made, written and measured in turn. A
// failed write ends the run, leaving the files written before it in place.
int generate(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: soundgen <outdir> [name ...]\nwrites the game's sounds as <outdir>/<name>.wav\n");
        return argc < 2 ? 2 : 0;
    }
    const std::filesystem::path outDir = argv[1];
    std::error_code ec;
    // An existing directory leaves ec clear, so repeated runs can share one.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }

    std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const auto& name : wanted) {
        bool known = false;
        for (const auto& sound : soundgen::sounds()) known = known || sound.name == name;
        if (!known) {
            std::fprintf(stderr, "soundgen: unknown sound '%s'\n", name.c_str());
            return 1;
        }
    }

    size_t totalBytes = 0;
    for (const auto& sound : soundgen::sounds()) {
        // No names selects the whole table; output follows table order, and a name given twice is
        // written once.
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), sound.name) == wanted.end()) continue;
        engine::AudioClip clip;
        clip.name = sound.name;
        clip.channels = 1;
        clip.sampleRate = soundgen::kRate;
        clip.samples = sound.make();
        const auto path = outDir / (sound.name + ".wav");
        std::string error;
        if (!engine::WavFile::write(path, clip, engine::WavFormat::Pcm16, error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
        // Computed, not read from disk: a 44-byte header plus two bytes per mono sample, so 1000
        // samples count as 2044.
        totalBytes += 44 + clip.samples.size() * 2;
        // The 1e-6 floor keeps log10 away from zero, so a silent clip shows a peak of -120 dBFS.
        std::printf("%-18s %6.2f s %6.1f LUFS  peak %5.1f dBFS\n", sound.name.c_str(), clip.seconds(),
                    soundgen::loudness(clip.samples),
                    20.0 * std::log10(std::max(1e-6f, soundgen::peakOf(clip.samples))));
    }
    std::printf("soundgen: wrote %.2f MB to %s\n", static_cast<double>(totalBytes) / (1024.0 * 1024.0),
                outDir.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return generate(argc, argv);
    } catch (const std::exception& e) {  // the loudness meter failing
        std::fprintf(stderr, "soundgen: %s\n", e.what());
        return 1;
    }
}
