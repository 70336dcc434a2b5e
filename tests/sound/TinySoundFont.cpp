/*
 * Assembles a complete SoundFont in memory as nested RIFF chunks. The small helpers append
 * little-endian fields to byte vectors, Chunk and List wrap those vectors with their ids and
 * sizes, and TinySoundFont fills each table before wrapping them all. The pdta tables refer to one
 * another by index, so adding a record to one means adjusting the indexes that point into it.
 */
#include "TinySoundFont.h"

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

void U16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void U32(Bytes& b, unsigned v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void Name(Bytes& b, const char* n) {
  char buf[20] = {};
  std::strncpy(buf, n, 19);
  b.insert(b.end(), buf, buf + 20);
}
// The size field counts d alone; an odd length gets a zero pad byte so that the next chunk starts
// on an even offset.
Bytes Chunk(const char* id, const Bytes& d) {
  Bytes b(id, id + 4);
  U32(b, static_cast<unsigned>(d.size()));
  b.insert(b.end(), d.begin(), d.end());
  if (d.size() & 1) b.push_back(0);
  return b;
}
Bytes List(const char* type, const std::vector<Bytes>& kids) {
  Bytes d(type, type + 4);
  for (const Bytes& k : kids) d.insert(d.end(), k.begin(), k.end());
  return Chunk("LIST", d);
}

}  // namespace

std::vector<std::uint8_t> TinySoundFont(int bank) {
  Bytes ifil;
  U16(ifil, 2);
  U16(ifil, 1);
  const Bytes inam = {'T', 'i', 'n', 'y', 0, 0};
  Bytes smpl;
  for (int i = 0; i < 200; ++i) U16(smpl, (i % 20) < 10 ? 8000u : static_cast<unsigned>(-8000 & 0xFFFF));
  // One preset zone pointing at one instrument, whose zone loops one sample.
  Bytes phdr;
  Name(phdr, "Square");
  U16(phdr, 0);
  U16(phdr, static_cast<unsigned>(bank));
  U16(phdr, 0);
  U32(phdr, 0);
  U32(phdr, 0);
  U32(phdr, 0);
  Name(phdr, "EOP");
  U16(phdr, 0);
  U16(phdr, 0);
  // The closing record's zone index ends the preset before it, so "Square" owns zone 0 alone.
  U16(phdr, 1);
  U32(phdr, 0);
  U32(phdr, 0);
  U32(phdr, 0);
  Bytes pbag;
  U16(pbag, 0);
  U16(pbag, 0);
  U16(pbag, 1);
  U16(pbag, 0);
  const Bytes pmod(10, 0);
  Bytes pgen;
  U16(pgen, 41);  // instrument 0
  U16(pgen, 0);
  U16(pgen, 0);
  U16(pgen, 0);
  Bytes inst;
  Name(inst, "Square");
  U16(inst, 0);
  Name(inst, "EOI");
  U16(inst, 1);
  Bytes ibag;
  U16(ibag, 0);
  U16(ibag, 0);
  // Zone 0 ends before this index and so owns generators 0 and 1; the sample generator has to be
  // the last of its zone.
  U16(ibag, 2);
  U16(ibag, 0);
  const Bytes imod(10, 0);
  Bytes igen;
  U16(igen, 54);  // loop continuously
  U16(igen, 1);
  U16(igen, 53);  // sample 0
  U16(igen, 0);
  U16(igen, 0);
  U16(igen, 0);
  Bytes shdr;
  Name(shdr, "Square");
  U32(shdr, 0);
  U32(shdr, 150);
  // The loop from 20 to 120 spans five whole periods of 20 samples, so the wave joins without a
  // jump.
  U32(shdr, 20);
  U32(shdr, 120);
  U32(shdr, 22050);
  shdr.push_back(60);
  shdr.push_back(0);
  U16(shdr, 0);
  U16(shdr, 1);
  Name(shdr, "EOS");
  shdr.insert(shdr.end(), 26, 0);

  Bytes body = {'s', 'f', 'b', 'k'};
  for (const Bytes& part :
       {List("INFO", {Chunk("ifil", ifil), Chunk("INAM", inam)}), List("sdta", {Chunk("smpl", smpl)}),
        List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", pmod), Chunk("pgen", pgen),
                      Chunk("inst", inst), Chunk("ibag", ibag), Chunk("imod", imod), Chunk("igen", igen),
                      Chunk("shdr", shdr)})})
    body.insert(body.end(), part.begin(), part.end());
  return Chunk("RIFF", body);
}
