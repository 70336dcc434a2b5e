/*
 * Opens the sound device, loads .wav files into buffers and plays them. InitDSound has to come
 * first, because CreateBuffer and the duplication in Load go through g_pDirectSound. Load runs the
 * wave reader in a fixed order: open and check the format, find the data chunk, check its size,
 * then read into the locked buffer. The loaded buffer serves as the master for the duplicates, and
 * Start plays one of those. Failures are shown through ShowSoundNotice or ShowSoundMessage, which
 * a installed callback can take over.
 */
#include "engine/CWavePrimary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/CLog.h"
#include "core/Globals.h"
#include "engine/CDMusic.h"
#include "platform/Window.h"

// The surface utilities' notice box.
void NoticeBox(const char* format, ...);

platform::Mixer* g_pDirectSound = nullptr;
CWavePrimary* g_pWavePrimary = nullptr;

namespace {

// While this is null the real boxes are shown.
SOUNDMESSAGEPROC g_messageProc = nullptr;

constexpr const char* kCaption = "Direct Sound Errer.";

void SoundBox(const char* text) { ShowSoundMessage(g_hWnd, text, kCaption); }

// Little-endian: bytes 0x34 0x12 give 0x1234.
WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

}  // namespace

void SetSoundMessageProc(SOUNDMESSAGEPROC proc) { g_messageProc = proc; }

void ShowSoundNotice(const char* text) {
  if (g_messageProc) {
    g_messageProc(TRUE, g_hWnd, text, nullptr);
    return;
  }
  // Passed as an argument, so a percent sign in a file name is not read as a format.
  NoticeBox("%s", text);
}

void ShowSoundMessage(HWND owner, const char* text, const char* caption) {
  if (g_messageProc) {
    g_messageProc(FALSE, owner, text, caption);
    return;
  }
  MessageBox(owner, text, caption, MB_OK);
}

// ---- Sound device ----

BOOL InitDSound(HWND hWnd, int samplesPerSec, int bitsPerSample, int channels) {
  // A start-up that was never torn down leaves nothing open behind it.
  ReleaseDSound();
  g_pDirectSound = platform::Mixer::Open();
  // g_pWavePrimary is still null here, since ReleaseDSound cleared it.
  if (!g_pDirectSound) return 0;
  g_Log.Write("DirectSound - DirectSoundCreate");
  // The cooperative level has no counterpart: the device is this program's alone.
  g_Log.Write("DirectSound - SetCooperativelevel");
  g_pWavePrimary = new CWavePrimary(10);
  // A primary buffer takes no size or format at creation, so the output format is set afterwards.
  // If either step fails the function still returns 1, because the device itself is open.
  if (g_pWavePrimary->CreateBuffer(0, nullptr, DSBCAPS_PRIMARYBUFFER))
    g_pWavePrimary->SetFormat(samplesPerSec, bitsPerSample, channels);
  g_Log.Write("DirectSound - new CWavePrimary");
  return 1;
}

void ReleaseDSound() {
  // The music renders into the device: it goes first even if the teardown order slipped.
  if (g_pDirectMusic) ReleaseDMusic();
  // The buffer goes before the device that created it. Both pointers are nulled, so a repeated
  // call does nothing.
  if (g_pWavePrimary) {
    delete g_pWavePrimary;
    g_pWavePrimary = nullptr;
  }
  if (g_pDirectSound) {
    delete g_pDirectSound;
    g_pDirectSound = nullptr;
  }
}

// ---- CWavePrimary ----

CWavePrimary::CWavePrimary(const char* path, int copies) {
  // With sound off the members keep their null defaults, and Start and Stop return at once on the
  // null array.
  if (!g_bSoundOn) return;
  if (copies < 0) copies = 0;
  // The count is kept in 16 signed bits.
  if (copies > 0x7FFF) copies = 0x7FFF;
  // The trailing parentheses zero the slots; Release and Start take a null slot as empty.
  m_ppCopies = new platform::SoundBuffer*[copies]();
  m_nCopies = static_cast<std::int16_t>(copies);
  Load(path);
}

CWavePrimary::CWavePrimary(int copies) {
  if (copies < 0) copies = 0;
  if (copies > 0x7FFF) copies = 0x7FFF;
  m_ppCopies = new platform::SoundBuffer*[copies]();
  m_nCopies = static_cast<std::int16_t>(copies);
}

CWavePrimary::~CWavePrimary() {
  // Freed whatever the flag says now: an object made while sound was off holds nothing, and the
  // device's own object outlives a later clearing of the flag (a failed music start-up).
  Release();
  delete[] m_ppCopies;
  m_ppCopies = nullptr;
}

// Files that fail before CreateBuffer leave an earlier sound in place; from CreateBuffer on, the
// old one is gone. On failure after that point the object ends up empty, ready for another Load.
BOOL CWavePrimary::Load(const char* path) {
  HMMIO file = nullptr;
  WAVEFORMATEX* format = nullptr;
  MMCKINFO riff{};
  MMCKINFO data{};
  // On failure the reader has closed the file and left both pointers null, so there is nothing to
  // close here.
  if (OpenWaveFile(path, &file, &format, &riff) != 0) {
    const std::string text = std::string(path ? path : "") + " 웨이브 파일 열기에 실패했습니다.";
    ShowSoundNotice(text.c_str());
    return 0;
  }
  if (FindWaveData(&file, &data, &riff) != 0) {
    CloseWaveFile(&file, &format);
    SoundBox("웨이비 파일 시작 데이터 읽기에 실패했습니다.");
    return 0;
  }
  // Refused before any buffer is made: a claimed size beyond the file would be allocated in full.
  if (CheckWaveDataSize(file, &data) != 0) {
    CloseWaveFile(&file, &format);
    SoundBox("웨이브 파일 읽기에 실패했습니다.");
    return 0;
  }
  if (!CreateBuffer(data.cksize, format, DSBCAPS_STATIC)) {
    CloseWaveFile(&file, &format);
    SoundBox("웨이브 데이터 생성에 실패했습니다.");
    return 0;
  }
  m_pBuffer->SetName(path);
  if (!Lock()) {
    // Drops the buffer, so that a failed load does not leave one without samples.
    Release();
    CloseWaveFile(&file, &format);
    SoundBox("웨이브 데이터 Lock에 실패했습니다.");
    return 0;
  }
  UINT bytesRead = 0;
  if (ReadWaveData(file, m_dwLockSize, m_pLockData, &data, &bytesRead) != 0) {
    Unlock();
    Release();
    CloseWaveFile(&file, &format);
    SoundBox("웨이브 파일 읽기에 실패했습니다.");
    return 0;
  }
  Unlock();
  // The format block is freed here, so it must not be needed after CreateBuffer.
  CloseWaveFile(&file, &format);

  const std::size_t len = std::strlen(path);
  m_pszFileName = new char[len + 1];
  std::memcpy(m_pszFileName, path, len + 1);

  // Duplicated once the samples are in place. A slot whose duplication fails stays null and is
  // skipped in playback.
  for (int i = 0; i < m_nCopies; ++i) {
    platform::SoundBuffer* copy = nullptr;
    if (g_pDirectSound && g_pDirectSound->DuplicateSoundBuffer(m_pBuffer, &copy) == DS_OK) m_ppCopies[i] = copy;
  }
  return 1;
}

BOOL CWavePrimary::CreateBuffer(DWORD bytes, WAVEFORMATEX* format, DWORD flags) {
  // Frees the previous buffer, its duplicates and the file name, so m_pBuffer can be overwritten
  // without a leak.
  Release();
  platform::SoundBuffer* buffer = nullptr;
  const HRESULT hr = g_pDirectSound
                         ? g_pDirectSound->CreateSoundBuffer(flags, bytes, format, &buffer)
                         : DSERR_NODRIVER;
  if (hr != DS_OK) {
    SoundBox("다이렉트 사운드 버퍼 생성에 실패했습니다.");
    return 0;
  }
  m_pBuffer = buffer;
  return 1;
}

BOOL CWavePrimary::Lock() {
  if (!m_pBuffer) return 0;
  void* data = nullptr;
  DWORD size = 0;
  if (m_pBuffer->Lock(&data, &size) != DS_OK) {
    SoundBox("다이렉트 사운드 버퍼 Lock에 실패했습니다.");
    return 0;
  }
  // Unlock does not clear these two, so use them only between Lock and Unlock.
  m_pLockData = static_cast<BYTE*>(data);
  m_dwLockSize = size;
  return 1;
}

void CWavePrimary::Unlock() {
  if (m_pBuffer) m_pBuffer->Unlock();
}

HRESULT CWavePrimary::SetFormat(int samplesPerSec, int bitsPerSample, int channels) {
  if (!m_pBuffer) return DSERR_INVALIDCALL;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = static_cast<WORD>(channels);
  wf.nSamplesPerSec = static_cast<DWORD>(samplesPerSec);
  wf.wBitsPerSample = static_cast<WORD>(bitsPerSample);
  // Bytes per frame: 16 bits and 2 channels give 4, and at 44100 Hz that makes 176400 bytes per
  // second.
  wf.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * channels);
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  wf.cbSize = 0;
  return m_pBuffer->SetFormat(&wf);
}

// Empties the slots but keeps the array and its count, so Load can fill them again; the destructor
// frees the array. Repeated calls are harmless.
void CWavePrimary::Release() {
  if (m_ppCopies) {
    for (int i = 0; i < m_nCopies; ++i) {
      if (!m_ppCopies[i]) continue;
      m_ppCopies[i]->Stop();
      delete m_ppCopies[i];
      m_ppCopies[i] = nullptr;
    }
  }
  delete m_pBuffer;
  m_pBuffer = nullptr;
  delete[] m_pszFileName;
  m_pszFileName = nullptr;
  m_pLockData = nullptr;
  m_dwLockSize = 0;
}

// Takes the first duplicate that is not playing. With three duplicates and two busy, the third
// starts; one more request while all three play is dropped.
void CWavePrimary::Start(DWORD flags) {
  if (!g_bSoundOn || !m_ppCopies) return;
  for (int i = 0; i < m_nCopies; ++i) {
    platform::SoundBuffer* copy = m_ppCopies[i];
    if (!copy) continue;
    DWORD status = 0;
    // A failed status query counts as idle.
    if (copy->GetStatus(&status) != DS_OK) status = 0;
    if (status & DSBSTATUS_PLAYING) continue;
    // A lost buffer that cannot be restored ends the attempt; later duplicates are not tried.
    if ((status & DSBSTATUS_BUFFERLOST) && copy->Restore() != DS_OK) return;
    copy->Play(flags);
    return;
  }
}

void CWavePrimary::Play() { Start(0); }

void CWavePrimary::PlayLoop() { Start(DSBPLAY_LOOPING); }

void CWavePrimary::Stop() {
  // Does nothing while the sound flag is clear; Release stops the duplicates whatever the flag
  // says.
  if (!g_bSoundOn || !m_ppCopies) return;
  // Marks the first slot that holds a duplicate, which need not be slot 0.
  bool first = true;
  for (int i = 0; i < m_nCopies; ++i) {
    platform::SoundBuffer* copy = m_ppCopies[i];
    if (!copy) continue;
    DWORD status = 0;
    if (copy->GetStatus(&status) != DS_OK) status = 0;
    // A loop that had to start on a later copy (the first was busy) is stopped too; one-shots
    // there play to their end.
    if (first || (status & DSBSTATUS_LOOPING)) {
      copy->Stop();
      copy->SetCurrentPosition(0);
    }
    first = false;
  }
}

// ---- Wave reader ----

int OpenWaveFile(const char* path, HMMIO* file, WAVEFORMATEX** format, MMCKINFO* riffChunk) {
  *format = nullptr;
  *file = nullptr;
  // Both outputs are already null, and they are set at the very end, so a caller sees either a
  // complete result or nulls.
  HMMIO h = mmioOpen(path, nullptr, MMIO_ALLOCBUF | MMIO_READ);
  if (!h) return WAVEERR_CANNOTOPEN;

  // Declared before the first goto, because C++ does not allow a jump past an initialisation into
  // its scope.
  int error = 0;
  WAVEFORMATEX* wf = nullptr;
  MMCKINFO fmt{};
  PCMWAVEFORMAT pcm{};
  WORD extra = 0;
  if ((error = static_cast<int>(mmioDescend(h, riffChunk, nullptr, 0))) != 0) goto fail;
  if (riffChunk->ckid != mmioFOURCC('R', 'I', 'F', 'F') || riffChunk->fccType != mmioFOURCC('W', 'A', 'V', 'E')) {
    error = WAVEERR_NOTWAVEFILE;
    goto fail;
  }
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if ((error = static_cast<int>(mmioDescend(h, &fmt, riffChunk, MMIO_FINDCHUNK))) != 0) goto fail;
  // The chunk may be longer than the basic PCM header but not shorter.
  if (fmt.cksize < sizeof(PCMWAVEFORMAT)) {
    error = WAVEERR_NOTWAVEFILE;
    goto fail;
  }
  if (mmioRead(h, reinterpret_cast<char*>(&pcm), sizeof pcm) != static_cast<LONG>(sizeof pcm)) {
    error = WAVEERR_CANNOTREADFORMAT;
    goto fail;
  }
  // Refused here, before anything divides by them or sizes a buffer from them; a rate no sound
  // card plays would be converted into a buffer of gigabytes.
  if (pcm.nChannels == 0 || pcm.nBlockAlign == 0 || pcm.nSamplesPerSec < platform::kMinSampleRate ||
      pcm.nSamplesPerSec > platform::kMaxSampleRate ||
      (pcm.wFormatTag == WAVE_FORMAT_PCM && pcm.wBitsPerSample != 8 && pcm.wBitsPerSample != 16)) {
    error = WAVEERR_NOTWAVEFILE;
    goto fail;
  }
  // Plain PCM has no extra bytes to keep; other formats follow the header with a 16-bit count of
  // them.
  if (pcm.wFormatTag != WAVE_FORMAT_PCM) {
    BYTE raw[2];
    if (mmioRead(h, reinterpret_cast<char*>(raw), 2) != 2) {
      error = WAVEERR_CANNOTREADFORMAT;
      goto fail;
    }
    extra = ReadU16(raw);
  }
  // Sized for the extra bytes that follow the structure. Allocated with malloc because
  // CloseWaveFile releases it with free; on success the caller owns it.
  wf = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
  if (!wf) {
    error = WAVEERR_NOMEMORY;
    goto fail;
  }
  // PCMWAVEFORMAT has the same leading fields as WAVEFORMATEX, which adds cbSize after them.
  std::memcpy(wf, &pcm, sizeof pcm);
  wf->cbSize = extra;
  if (extra && mmioRead(h, reinterpret_cast<char*>(wf) + sizeof(WAVEFORMATEX), extra) != extra) {
    error = WAVEERR_NOTWAVEFILE;
    goto fail;
  }
  if ((error = static_cast<int>(mmioAscend(h, &fmt, 0))) != 0) goto fail;
  *file = h;
  *format = wf;
  return 0;

// wf is null until it is allocated, and free accepts null.
fail:
  std::free(wf);
  mmioClose(h, 0);
  return error;
}

int FindWaveData(HMMIO* file, MMCKINFO* dataChunk, MMCKINFO* riffChunk) {
  // dwDataOffset points at the four-byte form type, and the first inner chunk follows it. With the
  // RIFF header at offset 0 it is 8, so the search starts at 12, wherever earlier reads left the
  // file.
  if (mmioSeek(*file, static_cast<LONG>(riffChunk->dwDataOffset + 4), SEEK_SET) == -1) return MMIOERR_CANNOTSEEK;
  dataChunk->ckid = mmioFOURCC('d', 'a', 't', 'a');
  return static_cast<int>(mmioDescend(*file, dataChunk, riffChunk, MMIO_FINDCHUNK));
}

int CheckWaveDataSize(HMMIO file, const MMCKINFO* dataChunk) {
  // The position is saved and put back, so the reader still stands at the samples afterwards.
  const LONG here = mmioSeek(file, 0, SEEK_CUR);
  const LONG end = mmioSeek(file, 0, SEEK_END);
  if (here == -1 || end == -1 || mmioSeek(file, here, SEEK_SET) == -1) return WAVEERR_CORRUPTWAVEFILE;
  // Done in 64 bits, so an offset past the end gives a negative number instead of wrapping. With
  // the end at 1044 and data at 44, a claim of 1000 passes and 1001 fails.
  const std::int64_t left = static_cast<std::int64_t>(end) - dataChunk->dwDataOffset;
  return static_cast<std::int64_t>(dataChunk->cksize) > left ? WAVEERR_CORRUPTWAVEFILE : 0;
}

// Copies straight out of the mmio buffer and expects the file to stand in the data chunk, as
// FindWaveData leaves it. A request larger than the chunk is cut to it, and the rest of `dest` is
// untouched.
int ReadWaveData(HMMIO file, UINT bytes, BYTE* dest, MMCKINFO* dataChunk, UINT* bytesRead) {
  *bytesRead = 0;
  MMIOINFO info{};
  if (mmioGetInfo(file, &info, 0) != 0) return 1;
  UINT count = bytes;
  if (count > dataChunk->cksize) count = dataChunk->cksize;
  // cksize becomes what is still unread, so a further call continues from there.
  dataChunk->cksize -= count;
  for (UINT i = 0; i < count; ++i) {
    if (info.pchNext == info.pchEndRead) {
      const MMRESULT r = mmioAdvance(file, &info, MMIO_READ_ADVANCE);
      if (r != 0) return static_cast<int>(r);
      // Still empty after a refill means the file has ended.
      if (info.pchNext == info.pchEndRead) return WAVEERR_CORRUPTWAVEFILE;
    }
    dest[i] = static_cast<BYTE>(*info.pchNext++);
  }
  // Hands the advanced read pointer back to mmio; without this the next read would start at the
  // old position.
  if (mmioSetInfo(file, &info, 0) != 0) return 1;
  *bytesRead = count;
  return 0;
}

// Accepts null arguments and nulls what it closes, so the error paths can call it at any stage.
int CloseWaveFile(HMMIO* file, WAVEFORMATEX** format) {
  if (format && *format) {
    std::free(*format);
    *format = nullptr;
  }
  if (file && *file) {
    mmioClose(*file, 0);
    *file = nullptr;
  }
  return 0;
}
