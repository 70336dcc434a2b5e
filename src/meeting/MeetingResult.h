// The meeting result: the member's report card of the show, then the video chat or the lobby.
#pragma once

class MeetingResult {
 public:
  MeetingResult();
  virtual ~MeetingResult() = default;

  void InitializeValue();
  void DeleteResource();
  // One frame of ID_SCREENMODE_MEETINGRESULT; loads its own pictures on its first frame.
  void Main();
};
