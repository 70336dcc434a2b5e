// The account packets against the local server: the bytes each sender puts on the wire, what
// each reply leaves in the client, and that no secret reaches the log, the debugger output or a
// dump.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../net/NetTestSupport.h"
#include "common/LocalGameServer.h"
#include "common/PacketFramer.h"
#include "core/Globals.h"
#include "frontend/CProfile.h"
#include "net/CMySocket2.h"
#include "net/CPlayer_info.h"
#include "platform/Debug.h"
#include "platform/Settings.h"

namespace {

using nettest::PumpUntil;
using Bytes = std::vector<std::uint8_t>;

// Writes v least significant byte first, whatever the machine's own order: -12 cast to unsigned
// becomes F4 FF FF FF. The offset is not checked, so four bytes must be left in b.
void PutU32(Bytes& b, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Copies the characters without a NUL; the zeros that Packet filled in end the text. The caller
// must keep offset plus length within the buffer.
void PutText(Bytes& b, std::size_t offset, const std::string& text) {
  std::memcpy(b.data() + offset, text.data(), text.size());
}
// Everything but the ID starts as zero, so comparing a whole packet also requires the sender to
// leave zeros in unused bytes and behind short texts.
Bytes Packet(std::uint32_t id, std::size_t size) {
  Bytes b(size, 0);
  PutU32(b, 0, id);
  return b;
}
Bytes WithCode(std::uint32_t id, std::size_t size, std::uint32_t value) {
  Bytes b = Packet(id, size);
  PutU32(b, 4, value);
  return b;
}

// The thirty profile texts after name, ID and password, each with its byte offset in the
// registration packet (the modification packet has them 4 bytes earlier).
struct ProfileText {
  std::size_t offset;
  std::string text;
};
// The order is the argument order of the two senders, and SendRegister indexes all thirty entries.
// The last text fills its field: 250 characters from 629 end at 878, and byte 879 of the 880-byte
// packet stays as its NUL.
std::vector<ProfileText> ProfileTexts() {
  return {{44, "900101"},   {51, "1234567"}, {59, "12345"},  {66, "서울시 강남구"}, {123, "02"},   {132, "5551234"},
          {141, "010"},     {150, "1234"},   {159, "5678"}, {168, "031"},         {175, "222"},  {184, "3333"},
          {193, "me@x.kr"}, {254, "175"},    {261, "70"},   {268, "AB"},          {273, "독서"}, {294, "요리"},
          {315, "회사"},    {352, "회사원"}, {389, ""},     {426, "하루 반갑"},   {463, "대학교 졸업"},
          {500, "보통"},    {515, "무교"},   {525, "1 ~ 2회"}, {545, "있음"},      {555, "다정한 사람"},
          {592, "거짓말쟁이"}, {629, std::string(250, 'a')}};
}

class AccountPackets : public nettest::NetFixture {
 protected:
  // The order matters: the port is known only once the server has started, and the settings must
  // be reloaded with it before Connect. PI and g_pProfile exist before the socket because replies
  // are written into them.
  void SetUp() override {
    NetFixture::SetUp();
    ASSERT_TRUE(server_.Start(0));
    setenv("TELLURIVAN_SERVER_PORT", std::to_string(server_.Port()).c_str(), 1);
    platform::ReloadSettings();
    std::strcpy(g_szServerIP, "127.0.0.1");
    SCREENMODE = ID_SCREENMODE_ID_INPUT;
    g_hWnd = hwnd_;
    g_iMySex = 0;
    PI = new CPlayer_info;
    g_pProfile = new CProfile;
    CS = new CMySocket2;
    nettest::g_onSocket = [](WPARAM w, LPARAM l) { CS->SocketProc(w, l); };
    CS->Connect(hwnd_);
    ASSERT_TRUE(PumpUntil([] { return CS->m_bConnected == 1; }));
    // The client can see its connection complete before the server has taken it in, so both ends
    // are awaited before a test sends anything.
    ASSERT_TRUE(PumpUntil([this] { return server_.OpenClientCount() == 1; }));
  }
  void TearDown() override {
    // The hook calls through CS, so it goes before CS is deleted.
    nettest::g_onSocket = nullptr;
    delete CS;
    CS = nullptr;
    delete g_pProfile;
    g_pProfile = nullptr;
    delete PI;
    PI = nullptr;
    server_.Stop();
    unsetenv("TELLURIVAN_SERVER_PORT");
    platform::ReloadSettings();
    g_hWnd = nullptr;
    SCREENMODE = 0;
    NetFixture::TearDown();
  }
  // The next packet `id` the server received from the client.
  Bytes Received(std::uint32_t id) {
    // Takes the packet out of the server's store, so rows sharing an ID each get their own. When
    // none arrives in time the result is empty, which no expected packet equals.
    tools::LocalGameServer::Packet p;
    if (!PumpUntil([&] { return server_.TakeReceived(id, &p); })) return {};
    return p.bytes;
  }
  // Sends `bytes` and a keep-alive behind them; once the echo is back the packet was handled.
  void Deliver(const Bytes& bytes) {
    // Counted before sending, so that only a new echo ends the wait. One buffer carries both
    // packets and the stream keeps their order, so the client reaches the keep-alive after
    // `bytes`.
    const int before = server_.CountReceived(PKT_ALIVE_CHECK::ID);
    Bytes all = bytes;
    const Bytes alive = tools::MakePacket(PKT_ALIVE_CHECK::ID);
    all.insert(all.end(), alive.begin(), alive.end());
    server_.Send("#0", all);
    ASSERT_TRUE(PumpUntil([&] { return server_.CountReceived(PKT_ALIVE_CHECK::ID) > before; }));
  }
  // Name, ID and password are fixed. Registration passes the sex as an argument, here 1;
  // modification has no such argument and sends g_iMySex. The pointers in s borrow from t, which
  // outlives the call.
  void SendRegister(const std::vector<ProfileText>& t, bool modify) {
    std::vector<const char*> s;
    for (const ProfileText& p : t) s.push_back(p.text.c_str());
    if (modify)
      CS->SendProfileModifyMessage("hong12", "홍길동", "s3cr3t", s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8],
                                   s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19], s[20],
                                   s[21], s[22], s[23], s[24], s[25], s[26], s[27], s[28], s[29]);
    else
      CS->SendProfileRegisterMessage("hong12", "홍길동", "s3cr3t", 1, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
                                     s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19],
                                     s[20], s[21], s[22], s[23], s[24], s[25], s[26], s[27], s[28], s[29]);
  }

  tools::LocalGameServer server_;
};

TEST_F(AccountPackets, SendersPutTheExactBytesOnTheWire) {
  struct Row {
    const char* name;
    std::function<void()> send;
    std::uint32_t id;
    std::function<Bytes()> expected;
  };
  const Row rows[] = {
      {"login", [] { CS->SendIDPasswordMessage("abc", "pw12"); }, 200,
       [] {
         Bytes b = Packet(200, 44);
         PutText(b, 4, "abc");
         PutText(b, 17, "pw12");
         PutU32(b, 28, 33);
         return b;
       }},
      // Longest ID and password: both still end with a NUL inside their fields.
      {"login at the limits", [] { CS->SendIDPasswordMessage("abcdefghijklmnop", "12345678901"); }, 200,
       [] {
         Bytes b = Packet(200, 44);
         // The ID is cut from 16 to 12 characters, bytes 4 to 15, with the NUL at 16 just before
         // the password. The password is cut from 11 to 10, bytes 17 to 26, with the NUL at 27.
         PutText(b, 4, "abcdefghijkl");
         PutText(b, 17, "1234567890");
         PutU32(b, 28, 33);
         return b;
       }},
      // An ID cut at its limit never ends in half a Hangul character.
      {"login Hangul cut", [] { CS->SendIDPasswordMessage("가나다라마바사", "x"); }, 200,
       [] {
         Bytes b = Packet(200, 44);
         // Seven characters of two bytes make 14; the limit of 12 leaves six whole ones.
         PutText(b, 4, "가나다라마바");
         PutText(b, 17, "x");
         PutU32(b, 28, 33);
         return b;
       }},
      {"ID check", [] { CS->SendIDRequestMessage("newbie"); }, 100,
       [] {
         Bytes b = Packet(100, 36);
         PutText(b, 4, "newbie");
         PutU32(b, 20, 33);
         return b;
       }},
      {"profile request", [] { CS->SendProfileRequestMessage(); }, 140, [] { return Packet(140, 4); }},
      {"card request", [] { CS->SendMyInfoRequestMessage(); }, 330, [] { return Packet(330, 4); }},
      {"registration", [this] { SendRegister(ProfileTexts(), false); }, 130,
       [] {
         Bytes b = Packet(130, 880);
         // The modification packet lacks this number, which is why its size and all its later
         // offsets are 4 smaller: 876 against 880, and the name at 4 instead of 8.
         PutU32(b, 4, 33);
         PutText(b, 8, "홍길동");
         PutText(b, 17, "hong12");
         PutText(b, 30, "s3cr3t");
         PutU32(b, 40, 1);
         for (const ProfileText& t : ProfileTexts()) PutText(b, t.offset, t.text);
         return b;
       }},
      {"modification", [this] {
         g_iMySex = 2;
         SendRegister(ProfileTexts(), true);
       },
       150,
       [] {
         Bytes b = Packet(150, 876);
         PutText(b, 4, "홍길동");
         PutText(b, 13, "hong12");
         PutText(b, 26, "s3cr3t");
         PutU32(b, 36, 2);
         for (const ProfileText& t : ProfileTexts()) PutText(b, t.offset - 4, t.text);
         return b;
       }},
  };
  for (const Row& r : rows) {
    r.send();
    EXPECT_EQ(Received(r.id), r.expected()) << r.name;
  }
  // The login and the registration keep the ID sent; the modification does not touch it.
  EXPECT_STREQ(CS->m_szMyID, "hong12");
}

TEST_F(AccountPackets, RepliesLandInTheirFields) {
  struct Row {
    const char* name;
    Bytes packet;
    std::int32_t idCheck, profile, login, sex;  // expected afterwards
  };
  // The zeros are checks too: a reply may set only its own result, and the sex only where the
  // packet carries one. Refusal code 1 must be dropped because 1 in m_iLoginResult means accepted.
  const Row rows[] = {
      {"ID free", Packet(110, 4), 1, 0, 0, 0},
      {"ID taken", WithCode(120, 8, 2), 2, 0, 0, 0},
      {"ID code kept as sent", WithCode(120, 8, 77), 77, 0, 0, 0},
      {"registered", WithCode(131, 8, 2), 0, 1, 0, 2},
      {"registration refused", WithCode(132, 8, static_cast<std::uint32_t>(-12)), 0, -12, 0, 0},
      {"modified", Packet(151, 4), 0, 1, 0, 0},
      {"modification refused", WithCode(152, 8, static_cast<std::uint32_t>(-15)), 0, -15, 0, 0},
      {"logged in", WithCode(210, 8, 2), 0, 0, 1, 2},
      {"wrong ID", WithCode(220, 8, 2), 0, 0, 2, 0},
      {"wrong password", WithCode(220, 8, 3), 0, 0, 3, 0},
      {"in use", WithCode(220, 8, 4), 0, 0, 4, 0},
      {"old version", WithCode(220, 8, 5), 0, 0, 5, 0},
      {"login code 9 dropped", WithCode(220, 8, 9), 0, 0, 0, 0},
      {"login code 1 dropped", WithCode(220, 8, 1), 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // Results stay until they are cleared, so one left from the row before could pass for this
    // row's.
    CS->m_iIDCheckResult = CS->m_iProfileResult = CS->m_iLoginResult = 0;
    g_iMySex = 0;
    Deliver(r.packet);
    EXPECT_EQ(CS->m_iIDCheckResult, r.idCheck) << r.name;
    EXPECT_EQ(CS->m_iProfileResult, r.profile) << r.name;
    EXPECT_EQ(CS->m_iLoginResult, r.login) << r.name;
    EXPECT_EQ(g_iMySex, r.sex) << r.name;
  }
}

TEST_F(AccountPackets, TheCardLandsInTheRoomRecordBounded) {
  Bytes b = Packet(340, 644);
  std::memset(b.data() + 4, 'N', 9);  // a name with no NUL in its field
  PutText(b, 13, "hong12");
  PutText(b, 26, "31");
  // 40 bytes of address; byte 18 would split the ninth Hangul character.
  PutText(b, 33, "가나다라마바사아자차카타파하가나다라마바");
  // The 251 bytes run from 373 to 623, right up to the number at 624. A copy that looked only for
  // a NUL would read on into that number; 250 characters are kept.
  PutText(b, 373, std::string(251, 'z'));  // the attitude fills its field, no NUL
  PutU32(b, 624, 7);
  PutU32(b, 628, 123456);
  Deliver(b);
  EXPECT_STREQ(PI->MyProfile.Name, "NNNNNNNN");
  EXPECT_STREQ(PI->MyProfile.ID, "hong12");
  EXPECT_STREQ(PI->MyProfile.Age, "31");
  // Of 20 characters, 40 bytes, nine remain: 18 bytes ending on a whole character.
  EXPECT_STREQ(PI->MyProfile.Address, "가나다라마바사아자");
  EXPECT_EQ(std::strlen(PI->MyProfile.Attitude), 250u);
  EXPECT_EQ(PI->MyLevel, 7);
  EXPECT_EQ(PI->MyMoney, 123456);
  EXPECT_EQ(CS->m_iLoginResult, 0);
  EXPECT_EQ(CS->m_iProfileResult, 0);
}

TEST_F(AccountPackets, TheStoredProfileFillsTheFormOnlyWhenAskedFor) {
  auto profile = [](const char* name, const char* job, const char* drink, const char* build) {
    // The layout is that of the modification packet: each offset is the one in ProfileTexts less
    // 4, such as the address at 62 for 66.
    Bytes b = Packet(141, 876);
    PutText(b, 4, name);
    PutText(b, 13, "hong12");
    PutText(b, 26, "s3cr3t");
    PutText(b, 40, "900101");
    PutText(b, 47, "1234567");
    PutText(b, 62, "부산");
    PutText(b, 164, "031");
    PutText(b, 171, "222");
    PutText(b, 250, "180");
    PutText(b, 348, job);
    PutText(b, 385, drink);
    PutText(b, 496, build);
    PutText(b, 511, "불교");
    PutText(b, 541, "없음");
    PutText(b, 551, "밝은 사람");
    PutText(b, 625, "열심히");
    return b;
  };
  server_.SetDefaultReplies(false);  // the test is the server here
  // Nobody asked: nothing changes.
  Deliver(profile("가짜", "학생", "전혀안함", "마른편"));
  EXPECT_STREQ(g_pProfile->m_szName, "");
  EXPECT_EQ(g_pProfile->m_iJob, 0);

  // One request admits one reply. The server must have received it before the answer goes out, and
  // that answer uses it up, so the later delivery is ignored.
  CS->SendProfileRequestMessage();
  ASSERT_FALSE(Received(140).empty());
  Deliver(profile("홍길동", "우주비행사", "말술", "보통"));
  const CProfile& f = *g_pProfile;
  EXPECT_STREQ(f.m_szName, "홍길동");
  EXPECT_STREQ(f.m_szId, "hong12");
  EXPECT_STREQ(f.m_szPassword, "s3cr3t");
  // The packet holds the password once; it fills both the field and its confirmation.
  EXPECT_STREQ(f.m_szPasswordCheck, "s3cr3t");
  EXPECT_STREQ(f.m_szRrnFront, "900101");
  EXPECT_STREQ(f.m_szRrnBack, "1234567");
  EXPECT_STREQ(f.m_szAddress, "부산");
  EXPECT_STREQ(f.m_szTel3[0], "031");
  EXPECT_STREQ(f.m_szTel3[1], "222");
  EXPECT_STREQ(f.m_szHeight, "180");
  EXPECT_EQ(f.m_iJob, 0);        // unknown job: nothing chosen
  EXPECT_EQ(f.m_iDrink, 1);      // unknown drinking: the first row
  EXPECT_EQ(f.m_iBuild, 2);      // "보통"
  EXPECT_EQ(f.m_iReligion, 3);   // "불교"
  EXPECT_EQ(f.m_iYesNo, 2);      // "없음"
  EXPECT_STREQ(f.m_szLikeStyle, "밝은 사람");
  EXPECT_STREQ(f.m_szAttitude, "열심히");
  EXPECT_EQ(CS->m_iProfileResult, 0);

  // A second reply to the one request changes nothing either.
  Deliver(profile("가짜", "학생", "전혀안함", "마른편"));
  EXPECT_STREQ(g_pProfile->m_szName, "홍길동");
  EXPECT_EQ(g_pProfile->m_iBuild, 2);
}

// The password and the registration number travel, but no log line, debugger line or dump of
// the local server shows them.
TEST_F(AccountPackets, SecretsReachNeitherLogNorDebugOutputNorDumps) {
  server_.SetDefaultReplies(false);
  platform::SetDebugOutputEnabled(true);
  testing::internal::CaptureStderr();
  CS->SendIDPasswordMessage("abc", "pw12");
  SendRegister(ProfileTexts(), false);
  SendRegister(ProfileTexts(), true);
  CS->SendProfileRequestMessage();
  // The stored profile brings the same secrets in from the server, so the receiving side is tested
  // as well as the senders.
  Bytes p = Packet(141, 876);
  PutText(p, 13, "hong12");
  PutText(p, 26, "s3cr3t");
  PutText(p, 47, "1234567");
  // The echo awaited here travels behind the login, registration and modification on the same
  // connection, so the server holds all three when their dumps are requested below.
  Deliver(p);
  std::string dumps;
  for (std::uint32_t id : {200u, 130u, 150u}) dumps += server_.RunCommand("expect " + std::to_string(id)) + "\n";
  const std::string debug = testing::internal::GetCapturedStderr();
  platform::SetDebugOutputEnabled(false);
  std::string log;
  for (const std::string& line : LogLines()) log += line + "\n";

  // The debugger output is UTF-8 (converted at the platform's edge).
  EXPECT_NE(debug.find(reinterpret_cast<const char*>(u8"아이디 : hong12")), std::string::npos) << debug;
  EXPECT_NE(debug.find(reinterpret_cast<const char*>(u8"프로필 등록 정보를 보냈다")), std::string::npos);
  // The two finds above show that the capture really held the senders' lines; without them,
  // finding no secret would prove nothing. The dumps are in hex, so there each secret is looked up
  // in hex.
  for (const std::string& secret : {std::string("pw12"), std::string("s3cr3t"), std::string("1234567")}) {
    EXPECT_EQ(debug.find(secret), std::string::npos) << secret;
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(dumps.find(tools::ToHex(secret.data(), secret.size())), std::string::npos) << secret << "\n" << dumps;
  }
  // The dumps still hold the IDs, and the masked password keeps its length.
  EXPECT_NE(dumps.find(tools::ToHex("abc", 3)), std::string::npos);
  // "pw12" has four characters, so four stars and then the field's zero byte are expected.
  EXPECT_NE(dumps.find(tools::ToHex("****", 4) + "00"), std::string::npos);
}

}  // namespace
