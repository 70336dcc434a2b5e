// A real client process against the local server: from the start screen's sign-up button through
// the member form, typed in Korean through the automation socket, to face selection.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>
#include <string>

#include "../program/ClientProcess.h"
#include "common/LocalGameServer.h"
#include "net/ServerPackets.h"

namespace {

std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(RegisterProgram, AHeadlessClientRegistersAMemberInKoreanAndReachesFaceSelection) {
  tools::LocalGameServer server;
  ASSERT_TRUE(server.Start(0));
  ClientProcess client({"TELLURIVAN_SERVER_PORT=" + std::to_string(server.Port())});
  ASSERT_TRUE(client.Start());
  ASSERT_TRUE(client.WaitProbe("connected", "1", 10000));
  ASSERT_EQ(client.Command("click 20 20"), "ok");  // ends the opening movie
  ASSERT_TRUE(client.WaitProbe("screenmode", "19", 5000));
  auto pause = [] { poll(nullptr, 0, 250); };
  auto run = [&](const std::string& line) {
    ASSERT_EQ(client.Command(line), "ok") << line;
    pause();
  };
  // The sign-up button, then the terms of use, agreed to with their YES button.
  run("move 320 550");
  run("click 320 550");
  ASSERT_TRUE(client.AcceptTerms(10000)) << client.Command("windows");
  ASSERT_TRUE(client.WaitProbe("screenmode", "42", 10000)) << client.Command("windows");
  pause();

  // Page 1, from the name (focused at first) on with Tab.
  for (const std::string& line :
       {U8(u8"text 홍길동"), std::string("key Tab"), std::string("text newbie"), std::string("key Tab"),
        std::string("text pw12"), std::string("key Tab"), std::string("text pw12"), std::string("key Tab"),
        std::string("text 900101"), std::string("key Tab"), std::string("text 2234561"), std::string("key Tab"),
        std::string("text 135790"), std::string("key Tab"), U8(u8"text 서울시 강남구")})
    run(line);
  // Page 2: the six texts, a job, drinking and smoking from their lists, a build.
  run("click 450 118");
  for (const std::string& line : {std::string("text 175"), std::string("key Tab"), std::string("text 70"),
                                  std::string("key Tab"), std::string("text AB"), std::string("key Tab"),
                                  U8(u8"text 독서"), std::string("key Tab"), U8(u8"text 요리"),
                                  std::string("key Tab"), U8(u8"text 회사")})
    run(line);
  for (const char* line : {"click 400 290", "click 380 350", "click 400 320", "click 380 345", "click 600 320",
                           "click 650 357", "click 470 355"})
    run(line);
  // Page 3.
  run("click 660 118");
  for (const std::string& line : {U8(u8"text 밝은 사람"), std::string("key Tab"), U8(u8"text 거짓말"),
                                  std::string("key Tab"), U8(u8"text 진지하게 만나고 싶어요")})
    run(line);
  run("move 60 495");
  run("click 60 495");
  ASSERT_TRUE(client.WaitProbe("screenmode", "23", 10000))
      << client.Command("probe screenmode") << client.Command("windows");

  tools::LocalGameServer::Packet p;
  ASSERT_TRUE(server.TakeReceived(PKT_PROFILE_REGISTER::ID, &p));
  ASSERT_EQ(p.bytes.size(), 880u);
  auto at = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(&p.bytes[offset])); };
  EXPECT_EQ(at(8), "홍길동");
  EXPECT_EQ(at(17), "newbie");
  EXPECT_EQ(at(30), "pw12");
  EXPECT_EQ(p.bytes[40], 2);  // a woman, from the registration number
  EXPECT_EQ(at(44), "900101");
  EXPECT_EQ(at(51), "2234561");
  EXPECT_EQ(at(66), "서울시 강남구");
  EXPECT_EQ(at(254), "175");
  EXPECT_EQ(at(268), "AB");
  EXPECT_EQ(at(273), "독서");
  EXPECT_EQ(at(315), "회사");
  EXPECT_EQ(at(352), "공무원");
  EXPECT_EQ(at(389), "전혀안함");
  EXPECT_EQ(at(426), "하루 반갑");
  EXPECT_EQ(at(500), "보통");
  EXPECT_EQ(at(555), "밝은 사람");
  EXPECT_EQ(at(629), "진지하게 만나고 싶어요");
  EXPECT_EQ(server.CountReceived(PKT_PROFILE_REGISTER::ID), 0);

  EXPECT_EQ(client.Command("quit"), "ok");
  EXPECT_EQ(client.Wait(10000), 0);
  const std::string log = client.LogText();
  EXPECT_NE(log.find("CProfile : Initialize Resource - end"), std::string::npos);
  EXPECT_EQ(log.find("pw12"), std::string::npos);
  EXPECT_EQ(log.find("2234561"), std::string::npos);
  server.Stop();
}

}  // namespace
