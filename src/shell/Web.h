#pragma once

/// What the browser page adds to the game (built only for WebAssembly).
namespace Web {

/// The host the game's ads, analytics and sharing reach in the browser: no host activity,
/// and sharing copies the share text to the clipboard, where the browser allows it, with
/// the desktop's notice.
void installHost();

}  // namespace Web

extern "C" {
/// The page calls these when it goes to the background (hidden, or left) and comes back;
/// the browser stops the frames of a hidden page, so its own events would come too late.
void mahjong_page_hidden();
void mahjong_page_shown();
/// What the share button of a won hand's result does: the share text to the clipboard.
void mahjong_share();
/// The clipboard's answer to a copy of the share text (1: copied).
void mahjong_share_copied(int copied);
/// What the page's tests read of the running game, as JSON: the screen, the top panel,
/// the points of the buttons they tap (design units, y up), the human's concealed tiles
/// and discards, the two sound switches, the stored play count, the records screen's
/// lines as it shows them (when it is open) and the notice shown (null when none).
/// The text stays valid until the next call.
const char* mahjong_probe();
}
