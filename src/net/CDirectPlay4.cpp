#include "net/CDirectPlay4.h"

CDirectPlay4::~CDirectPlay4() {}

void CDirectPlay4::SendView(int number) {}
void CDirectPlay4::SendEmotion(int emotion) {}
void CDirectPlay4::SendEyeViewChat(const char* text) {}
void CDirectPlay4::SendChat(int sex, int seat, int target, const char* text) {}

void CDirectPlay4::SendIntroResult(const int marks[8]) {}
void CDirectPlay4::SendMentalAnswer(const int answers[5]) {}
void CDirectPlay4::SendLastMent(const char* text) {}
void CDirectPlay4::SendLastSelect(int number) {}
void CDirectPlay4::SendViewHistory(const int history[1000]) {}
void CDirectPlay4::SendDropNumber(int seat) {}

void CDirectPlay4::SendSQHint(const char* text, bool guaranteed) {}
void CDirectPlay4::SendSQAnswer(const char* text) {}
void CDirectPlay4::SendSQState(int state) {}
void CDirectPlay4::SendSQQuestion(int word, int index) {}
void CDirectPlay4::SendSQScore(int correct, int wrong, int pass, int foul) {}

void CDirectPlay4::SendCoupleSelect(int game) {}
void CDirectPlay4::SendCoupleSelectRandom() {}
void CDirectPlay4::SendCoupleSelectResult(int slot, int game) {}
void CDirectPlay4::SendCoupleGameResult(int score, int total) {}

void CDirectPlay4::SendAEDirection(int direction) {}
void CDirectPlay4::SendAEScore(int score) {}
void CDirectPlay4::SendAEState(int state) {}
void CDirectPlay4::SendAEPosition(int x) {}
void CDirectPlay4::SendAEItem(int kind, int reserved, int x, int y) {}
void CDirectPlay4::AEPositionTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time) {}

void CDirectPlay4::SendEatState(int state, int value) {}
void CDirectPlay4::SendEatScore(int score) {}

void CDirectPlay4::SendOctScore(int score) {}
void CDirectPlay4::SendOctHole(int hole) {}
void CDirectPlay4::SendOctFrame(int frame) {}
void CDirectPlay4::SendOctHammer(int down) {}
void CDirectPlay4::SendOctHammerPos(int x, int y) {}

void CDirectPlay4::SWSendDynamicStateSync(int kind, int state, int stampStep, int look, int key, int variant,
                                          int score, int newPassenger) {}

void CDirectPlay4::SendBlChat(int kind, const char* text) {}
void CDirectPlay4::SendBlExpression(int expression) {}
void CDirectPlay4::SendCameraFrame(const WORD frame[80 * 60]) {}
void CDirectPlay4::SendCameraYes(int cameraOk, int layout565) {}
void CDirectPlay4::SendCameraOnOff(int myPictureOn, int partnerPictureOn) {}
