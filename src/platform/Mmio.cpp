/*
 * Reads RIFF files through one 8,192-byte window over a C stream. The logical position is the
 * window's file offset plus the next byte in it; Fill seeks before each read, so the stream's own
 * position does not matter between calls. Descend and ascend move from chunk to chunk on top of
 * that position, and the info calls let a caller consume the window directly through pointers.
 */
#include "platform/Mmio.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Files.h"

// next does not exceed length; when they are equal the window is used up and the next read refills
// it.
struct MMIOFILE {
  std::FILE* file = nullptr;
  std::vector<char> buffer;
  std::int64_t bufferStart = 0;  // file offset of buffer[0]
  std::size_t length = 0;        // valid bytes in the buffer
  std::size_t next = 0;          // next byte to hand out
  bool error = false;
};

namespace {

constexpr std::size_t kBufferSize = 8192;
// Keeps accepted positions within a signed 32-bit LONG, the type in which they are returned.
constexpr std::int64_t kMaxOffset = 0x7FFFFFFF;

std::int64_t Position(const MMIOFILE* f) { return f->bufferStart + static_cast<std::int64_t>(f->next); }

// Loads the buffer from file offset `start`.
bool Fill(MMIOFILE* f, std::int64_t start) {
  f->bufferStart = start;
  f->next = 0;
  // Emptied before the seek, so a failure leaves no stale bytes that could pass for data at the
  // new offset.
  f->length = 0;
  if (std::fseek(f->file, static_cast<long>(start), SEEK_SET) != 0) {
    f->error = true;
    return false;
  }
  // A short count is normal near the end of the file, and a length of 0 is how the callers
  // recognise the end.
  f->length = std::fread(f->buffer.data(), 1, f->buffer.size(), f->file);
  if (std::ferror(f->file)) {
    f->error = true;
    return false;
  }
  return true;
}

bool SeekTo(MMIOFILE* f, std::int64_t pos) {
  if (pos < 0 || pos > kMaxOffset) return false;
  // The offset just past the window counts as inside it: nothing is discarded, and the next read
  // continues from there.
  if (pos >= f->bufferStart && pos <= f->bufferStart + static_cast<std::int64_t>(f->length)) {
    f->next = static_cast<std::size_t>(pos - f->bufferStart);
  } else {
    // Read lazily from there.
    f->bufferStart = pos;
    f->length = 0;
    f->next = 0;
  }
  return true;
}

LONG ReadBytes(MMIOFILE* f, char* dest, LONG bytes) {
  LONG done = 0;
  while (done < bytes) {
    if (f->next >= f->length) {
      // The next window starts where this one ends; after a far seek length is 0, so that is the
      // sought position itself. Reading 10 bytes at offset 8,190 copies 2, refills from 8,192 and
      // copies 8.
      if (!Fill(f, f->bufferStart + static_cast<std::int64_t>(f->length))) return -1;
      if (f->length == 0) break;
    }
    const std::size_t n = std::min<std::size_t>(f->length - f->next, static_cast<std::size_t>(bytes - done));
    std::memcpy(dest + done, f->buffer.data() + f->next, n);
    f->next += n;
    done += static_cast<LONG>(n);
  }
  return done;
}

DWORD ReadU32(const unsigned char* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

HMMIO mmioOpen(const char* path, MMIOINFO* info, DWORD flags) {
  // Cleared first, so that success leaves 0 here.
  if (info) info->wErrorRet = 0;
  std::FILE* file = path ? platform::OpenDataFile(path, "rb") : nullptr;
  if (!file) {
    if (info) info->wErrorRet = MMIOERR_CANNOTOPEN;
    return nullptr;
  }
  auto* f = new MMIOFILE;
  f->file = file;
  f->buffer.resize(kBufferSize);
  return f;
}

MMRESULT mmioClose(HMMIO file, UINT flags) {
  if (!file) return MMIOERR_CANNOTOPEN;
  std::fclose(file->file);
  delete file;
  return 0;
}

LONG mmioRead(HMMIO file, char* dest, LONG bytes) {
  if (!file || !dest || bytes < 0) return -1;
  return ReadBytes(file, dest, bytes);
}

LONG mmioSeek(HMMIO file, LONG offset, int origin) {
  if (!file) return -1;
  std::int64_t base = 0;
  if (origin == SEEK_CUR) {
    base = Position(file);
  } else if (origin == SEEK_END) {
    // Moving the stream to find the file size is harmless, because Fill seeks again before it
    // reads.
    if (std::fseek(file->file, 0, SEEK_END) != 0) return -1;
    base = std::ftell(file->file);
    if (base < 0) return -1;
  } else if (origin != SEEK_SET) {
    return -1;
  }
  // Summed in 64 bits, so base plus offset cannot wrap before SeekTo checks the range.
  const std::int64_t pos = base + offset;
  if (!SeekTo(file, pos)) return -1;
  return static_cast<LONG>(pos);
}

// Tests the chunk at the current position and then its following siblings. The caller sets ckid or
// fccType according to the flag; with no flag the first chunk matches. On a match the position is
// left after the 8-byte header, or after 12 bytes for RIFF and LIST, whose form type is read too.
MMRESULT mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
  if (!file || !chunk) return MMIOERR_CHUNKNOTFOUND;
  const FOURCC riff = mmioFOURCC('R', 'I', 'F', 'F');
  const FOURCC list = mmioFOURCC('L', 'I', 'S', 'T');
  // A parent's end is where its contents end; sizes are taken as 64-bit so that a huge claimed
  // size cannot wrap around.
  const std::int64_t end = parent ? static_cast<std::int64_t>(parent->dwDataOffset) + parent->cksize : kMaxOffset + 1;
  for (;;) {
    const std::int64_t pos = Position(file);
    if (pos + 8 > end) return MMIOERR_CHUNKNOTFOUND;
    unsigned char head[8];
    if (ReadBytes(file, reinterpret_cast<char*>(head), 8) != 8) return MMIOERR_CHUNKNOTFOUND;
    const FOURCC id = ReadU32(head);
    const DWORD size = ReadU32(head + 4);
    FOURCC type = 0;
    if (id == riff || id == list) {
      unsigned char form[4];
      if (ReadBytes(file, reinterpret_cast<char*>(form), 4) != 4) return MMIOERR_CHUNKNOTFOUND;
      type = ReadU32(form);
    }
    bool match = true;
    if (flags & MMIO_FINDCHUNK) match = id == chunk->ckid;
    else if (flags & MMIO_FINDRIFF) match = id == riff && type == chunk->fccType;
    else if (flags & MMIO_FINDLIST) match = id == list && type == chunk->fccType;
    if (match) {
      chunk->ckid = id;
      chunk->cksize = size;
      chunk->fccType = type;
      // The form type belongs to the contents, so a RIFF chunk at 0 has its data at 8 and its
      // first child at 12.
      chunk->dwDataOffset = static_cast<DWORD>(pos + 8);
      chunk->dwFlags = 0;
      return 0;
    }
    // Chunks are padded to an even length that the size leaves out: size 5 at position 12 puts the
    // next header at 26.
    const std::int64_t following = pos + 8 + size + (size & 1);
    if (following > end || !SeekTo(file, following)) return MMIOERR_CHUNKNOTFOUND;
  }
}

MMRESULT mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags) {
  if (!file || !chunk) return MMIOERR_CANNOTSEEK;
  // Computed from the chunk record, so it does not matter how much of the chunk was read.
  const std::int64_t following =
      static_cast<std::int64_t>(chunk->dwDataOffset) + chunk->cksize + (chunk->cksize & 1);
  return SeekTo(file, following) ? MMRESULT{0} : MMRESULT{MMIOERR_CANNOTSEEK};
}

MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags) {
  if (!file || !info) return MMIOERR_CANNOTREAD;
  std::memset(info, 0, sizeof *info);
  info->dwFlags = MMIO_ALLOCBUF;
  info->cchBuffer = static_cast<LONG>(file->buffer.size());
  // These pointers lead into the live window. The next refill replaces the bytes behind them, so
  // take fresh info after a read or an advance.
  info->pchBuffer = file->buffer.data();
  info->pchNext = file->buffer.data() + file->next;
  info->pchEndRead = file->buffer.data() + file->length;
  info->lBufOffset = static_cast<LONG>(file->bufferStart);
  info->lDiskOffset = static_cast<LONG>(file->bufferStart + static_cast<std::int64_t>(file->length));
  return 0;
}

MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags) {
  if (!file || !info) return MMIOERR_CANNOTREAD;
  const char* base = file->buffer.data();
  // pchNext is the one field taken back, and it must lie within the valid bytes; the end itself is
  // allowed and means all consumed.
  if (info->pchNext < base || info->pchNext > base + file->length) return MMIOERR_CANNOTREAD;
  file->next = static_cast<std::size_t>(info->pchNext - base);
  return 0;
}

MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags) {
  if (!file || !info) return MMIOERR_CANNOTREAD;
  // Continues after the whole window, wherever next stands, so unread bytes are skipped.
  if (!Fill(file, file->bufferStart + static_cast<std::int64_t>(file->length))) return MMIOERR_CANNOTREAD;
  return mmioGetInfo(file, info, 0);
}
