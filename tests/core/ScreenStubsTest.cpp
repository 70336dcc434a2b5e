// Every screen and room object can be made and deleted on its own, as start-up and the teardown do,
// and the answers the frame dispatcher relies on are in place before the screens are filled in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "core/CCoupleGameClock.h"
#include "core/CCursor.h"
#include "core/CSea.h"
#include "core/CWatch.h"
#include "couple/BoundlessChat.h"
#include "couple/CAdamEve.h"
#include "couple/CEatFood.h"
#include "couple/COctopus.h"
#include "couple/COctopusSingle.h"
#include "couple/CoupleGameResult.h"
#include "couple/SelectGame.h"
#include "couple/SubwayGame.h"
#include "engine/CCamera.h"
#include "engine/CFont.h"
#include "frontend/Advertise.h"
#include "frontend/CItemList.h"
#include "frontend/CLobby.h"
#include "frontend/CProfile.h"
#include "frontend/CProfileprint.h"
#include "frontend/CSelectAccessary.h"
#include "frontend/CSelectChar.h"
#include "frontend/IDInput.h"
#include "frontend/Shoppingmall.h"
#include "frontend/Treaty.h"
#include "meeting/ChatTime.h"
#include "meeting/EyeView.h"
#include "meeting/FinalResult.h"
#include "meeting/IntroDisplayResult.h"
#include "meeting/JoinerIntroDisplayGM.h"
#include "meeting/LastMent.h"
#include "meeting/LastSelect.h"
#include "meeting/MCMent.h"
#include "meeting/MeetingResult.h"
#include "meeting/MentalTest.h"
#include "meeting/SelectPartner.h"
#include "meeting/SpeedQuiz.h"
#include "net/CDirectPlay4.h"
#include "net/CPlayer_info.h"
#include "platform/Files.h"
#include "platform/Window.h"

namespace {

template <typename T>
std::function<void()> MakeAndDelete() {
  return [] {
    T* object = new T;
    delete object;
  };
}

TEST(ScreenStubs, EveryObjectIsMadeAndDeletedOnce) {
  const std::vector<std::function<void()>> cases = {
      MakeAndDelete<IDInput>(),          MakeAndDelete<CProfile>(),          MakeAndDelete<CProfileprint>(),
      MakeAndDelete<CSelectChar>(),      MakeAndDelete<CSelectAccessary>(),  MakeAndDelete<Advertise>(),
      MakeAndDelete<CLobby>(),           MakeAndDelete<Shoppingmall>(),      MakeAndDelete<Treaty>(),
      MakeAndDelete<CItemList>(),        MakeAndDelete<MCMent>(),            MakeAndDelete<JoinerIntroDisplayGM>(),
      MakeAndDelete<FinalResult>(),      MakeAndDelete<LastSelect>(),        MakeAndDelete<EyeView>(),
      MakeAndDelete<ChatTime>(),         MakeAndDelete<IntroDisplayResult>(), MakeAndDelete<SpeedQuiz>(),
      MakeAndDelete<LastMent>(),         MakeAndDelete<MentalTest>(),        MakeAndDelete<MeetingResult>(),
      MakeAndDelete<SelectPartner>(),    MakeAndDelete<SelectGame>(),        MakeAndDelete<CAdamEve>(),
      MakeAndDelete<COctopus>(),         MakeAndDelete<CEatFood>(),          MakeAndDelete<BoundlessChat>(),
      MakeAndDelete<CoupleGameResult>(), MakeAndDelete<SubwayGame>(),        MakeAndDelete<COctopusSingle>(),
      MakeAndDelete<CSea>(),             MakeAndDelete<CWatch>(),            MakeAndDelete<CCoupleGameClock>(),
      MakeAndDelete<CCursor>(),          MakeAndDelete<CCamera>(),           MakeAndDelete<CFont>(),
      MakeAndDelete<CPlayer_info>(),     MakeAndDelete<CDirectPlay4>(),
  };
  // Objects that load pictures or sounds report the files this test has not got; the boxes
  // answer at once instead of waiting for a click.
  platform::RecordMessageBoxes(true);
  for (const auto& makeAndDelete : cases) makeAndDelete();
  platform::ClearRecordedMessageBoxes();
  platform::RecordMessageBoxes(false);
}

// The dispatcher waits on these answers; a screen without its data must let it move on.
TEST(ScreenStubs, AnswersThatLetTheDispatcherMoveOn) {
  // A data folder that does not exist: what the screens would read is missing, and the notices
  // answer at once.
  platform::SetDataDirectory(::testing::TempDir() + "nodata" + std::to_string(::getpid()));
  platform::RecordMessageBoxes(true);
  auto mc = std::make_unique<MCMent>();
  EXPECT_TRUE(mc->ShowMent(8));
  EXPECT_EQ(mc->m_bSpeaking, 0);
  platform::RecordMessageBoxes(false);
  platform::ClearRecordedMessageBoxes();
  platform::SetDataDirectory("");

  auto room = std::make_unique<CPlayer_info>();
  room->InitializeValue();  // no players: nobody holds the barrier
  EXPECT_TRUE(room->MiddleSync(11));
  EXPECT_EQ(room->AloneGameCreated, 0);
  EXPECT_EQ(room->m_iHeartX, 332);
  EXPECT_EQ(room->m_iHeartY, 98);

  auto session = std::make_unique<CDirectPlay4>();
  EXPECT_FALSE(session->m_bThreadRunning);
}

TEST(ScreenStubs, FirstStatesAfterConstruction) {
  auto mall = std::make_unique<Shoppingmall>();
  EXPECT_EQ(mall->m_iEvent, SHOP_EVENT_IN);
  EXPECT_EQ(mall->m_iState, 1);
  EXPECT_FALSE(mall->HasListBoxes());
  EXPECT_EQ(mall->m_pBack, nullptr);

  auto catalogue = std::make_unique<CItemList>();
  EXPECT_EQ(catalogue->m_iItemCount, 0);
  for (int group : catalogue->m_iGroup) ASSERT_EQ(group, -1);

  auto partner = std::make_unique<SelectPartner>();
  EXPECT_EQ(partner->m_iDropNumber, 0);
  EXPECT_EQ(partner->m_iDropNumberRecv, -1);

  auto cursor = std::make_unique<CCursor>();
  cursor->OnClick();
  EXPECT_EQ(cursor->m_bPressed, 1);
  EXPECT_EQ(cursor->m_bChimePending, 1);

  auto dressing = std::make_unique<CSelectAccessary>();
  EXPECT_EQ(dressing->m_iState, 501);
  EXPECT_EQ(dressing->m_bClothesLoaded, 0);
  for (int browse : dressing->m_iPagePos) ASSERT_EQ(browse, 1);

  EXPECT_EQ(CFont().m_wColor, 0xFFFF);
  EXPECT_EQ(std::make_unique<SelectGame>()->m_iSelectedGame, 0);
  EXPECT_EQ(std::make_unique<BoundlessChat>()->pBackSurface2, nullptr);
}

}  // namespace
