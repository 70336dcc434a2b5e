// Stands in for the multimedia RIFF file functions (mmioOpen, mmioDescend, ...) and the wave
// format record: buffered reading of game files, chunk descend and ascend, and direct access to
// the read buffer.
#pragma once

#include <cstdint>

#include "platform/Win32.h"

using FOURCC = DWORD;
using MMRESULT = UINT;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
         (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

enum : MMRESULT {
  MMSYSERR_NOERROR = 0,
  MMIOERR_BASE = 256,
  MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1,
  MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2,
  MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3,
  MMIOERR_CANNOTREAD = MMIOERR_BASE + 5,
  MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7,
  MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9,
};

// mmioOpen flags (only reading exists here).
enum : DWORD {
  MMIO_READ = 0x00000000,
  MMIO_ALLOCBUF = 0x00010000,
};
// mmioDescend flags.
enum : UINT {
  MMIO_FINDCHUNK = 0x0010,
  MMIO_FINDRIFF = 0x0020,
  MMIO_FINDLIST = 0x0040,
};
// mmioAdvance flag.
enum : UINT { MMIO_READ_ADVANCE = 0 };

struct MMIOFILE;
using HMMIO = MMIOFILE*;

// The buffer state handed out by mmioGetInfo and taken back by mmioSetInfo.
struct MMIOINFO {
  DWORD dwFlags;
  UINT wErrorRet;
  LONG cchBuffer;
  char* pchBuffer;
  char* pchNext;      // next byte to read
  char* pchEndRead;   // one past the last valid byte
  LONG lBufOffset;    // file offset of pchBuffer
  LONG lDiskOffset;   // file offset of pchEndRead
};

struct MMCKINFO {
  FOURCC ckid;
  DWORD cksize;
  FOURCC fccType;
  DWORD dwDataOffset;  // file offset of the chunk's contents
  DWORD dwFlags;
};

// Opens a game path (or an absolute path) for buffered reading; null when it cannot be opened
// (the reason in info->wErrorRet when info is given).
HMMIO mmioOpen(const char* path, MMIOINFO* info, DWORD flags);
MMRESULT mmioClose(HMMIO file, UINT flags);
// Bytes read (0 at the end), or -1 on error.
LONG mmioRead(HMMIO file, char* dest, LONG bytes);
// New position, or -1. origin is SEEK_SET, SEEK_CUR or SEEK_END.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
// Refills the read buffer from the end of the bytes already handed out; at the end of the file
// pchNext == pchEndRead afterwards.
MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);

// The Windows wave format record: 18 bytes, followed in memory by cbSize extra bytes.
#pragma pack(push, 2)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
// The first 16 bytes, as stored in a "fmt " chunk.
struct PCMWAVEFORMAT {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(sizeof(PCMWAVEFORMAT) == 16);

enum : WORD {
  WAVE_FORMAT_PCM = 1,
  WAVE_FORMAT_ADPCM = 2,
  WAVE_FORMAT_EXTENSIBLE = 0xFFFE,
};
