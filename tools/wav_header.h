#ifndef TOOLS_WAV_HEADER_H
#define TOOLS_WAV_HEADER_H

// The 44-byte header of the game's sound files: PCM, 16-bit, mono, 44,100 Hz.

#include <cstdint>
#include <cstdio>

/// Writes the header for `samples` samples to f (the samples follow, 2 bytes each, little-endian).
inline void write_wav_header(FILE* f, uint32_t samples)
{
    const uint32_t data = samples * 2, riff = 36 + data, fmt_len = 16, rate = 44100, bytes_per_s = 88200;
    const uint16_t tag = 1, channels = 1, align = 2, bits = 16;
    fwrite("RIFF", 1, 4, f);
    fwrite(&riff, 4, 1, f);
    fwrite("WAVEfmt ", 1, 8, f);
    fwrite(&fmt_len, 4, 1, f);
    fwrite(&tag, 2, 1, f);
    fwrite(&channels, 2, 1, f);
    fwrite(&rate, 4, 1, f);
    fwrite(&bytes_per_s, 4, 1, f);
    fwrite(&align, 2, 1, f);
    fwrite(&bits, 2, 1, f);
    fwrite("data", 1, 4, f);
    fwrite(&data, 4, 1, f);
}

#endif
