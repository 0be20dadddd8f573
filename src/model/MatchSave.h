#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/MatchModel.h"

// An unfinished match as it is kept in the data folder, so that a game killed in the
// background comes back to the same table: the first dealer and the first deal, every
// action applied since (each next hand with its deal), and the state of the random source
// the seats draw from. Replaying the actions through the model gives the exact table; the
// match then goes on as it would have. The file is text, one line per action, ending in a
// line with a hash of everything before it, so a torn or altered file is known for one.
namespace model {

/// The version of the saved-match file this game writes and reads.
inline constexpr int kMatchSaveVersion = 1;

/// The saved match's file name in the data folder.
inline constexpr const char* kMatchSaveName = "match.save";

struct SavedMatch {
    /// One line the owner of the match keeps with it ("simulation seed 7 match 3").
    std::string note;
    Enums::PlayerPosition firstLead = Enums::Self;
    Structs::Deal firstDeal;
    std::vector<Action> actions;
    /// services::randomState() after the last action.
    std::string randomState;
};

/// The file's text.
std::string encodeSave(const SavedMatch& saved);

/// What a file's text holds, or why it holds no match this game can take up.
struct DecodedSave {
    std::optional<SavedMatch> match;
    std::string error;  ///< "" when match is set
};
DecodedSave decodeSave(const std::string& text);

/// Rebuilds the match in model: startMatch with the first deal (then started, when given),
/// then every saved action through step (model.apply when empty), which returns "" or why
/// it refused the action. "" when every action replays and the table keeps its
/// invariants, else which action did not replay and why.
std::string replay(const SavedMatch& saved, MatchModel& model,
                   const std::function<std::string(const Action&)>& step = {},
                   const std::function<void()>& started = {});

/// The saved match of one data folder. Every write replaces the file whole: a temporary
/// file of this process's own, synced, renamed over the save, and the folder synced, so a
/// kill at any moment leaves the last save or the one before it, never a part of one.
class MatchSaveFile {
public:
    /// The save in folder (made when missing, with its parents).
    explicit MatchSaveFile(std::filesystem::path folder);
    ~MatchSaveFile();
    MatchSaveFile(const MatchSaveFile&) = delete;
    MatchSaveFile& operator=(const MatchSaveFile&) = delete;

    std::filesystem::path path() const { return folder_ / kMatchSaveName; }

    /// A new match to save, with no action yet; written at once, unless
    /// keepPreviousUntilFirstAction is on.
    std::string begin(const std::string& note, Enums::PlayerPosition firstLead, const Structs::Deal& deal);
    /// On: a match begun is first written with its first action, so the match kept before
    /// it stays until the new one is under way (a player who starts a new match and leaves
    /// before its first move still has the old one to continue).
    void keepPreviousUntilFirstAction(bool on) { deferBegin_ = on; }
    /// On: remove() ends the saving but leaves the finished match in the file, until the
    /// next match begun in the folder replaces it (a run of many matches, so that a kill
    /// between two of them still finds where the run stood).
    void keepFinishedMatch(bool on) { keepFinished_ = on; }
    /// Goes on saving a match read back from the file.
    void resumeWith(const SavedMatch& saved);
    /// One more action applied, with the random state after it; the file rewritten.
    /// "" when written, else why not (the save on disk is then the one before).
    std::string add(const Action& action, const std::string& randomState);
    /// The match is over (or given up): the file is removed (see keepFinishedMatch).
    void remove();

    /// Whether a match is being saved (begun or resumed, and not removed since).
    bool isActive() const { return active_; }
    /// The actions saved so far in the match being saved.
    std::size_t actionCount() const { return actions_; }
    /// A number that tells this match from others: from its note, first dealer and
    /// first deal (0..2^31-1).
    std::int32_t matchId() const { return matchId_; }

    /// The match in the file: nullopt with error "" when there is none. A file that holds
    /// no match this game can take up is said once on standard error and moved aside as
    /// "match.save.broken-N"; then error says why.
    DecodedSave load();
    /// Moves the file aside as load does for a bad one, saying why once.
    void setAside(const std::string& why);

private:
    std::string write(const std::string& randomState);

    std::filesystem::path folder_;
    bool deferBegin_ = false;
    bool keepFinished_ = false;
    int folderFd_ = -1;
    std::string folderError_;
    /// The file up to the random state: the heading, the deal and the actions so far.
    std::string body_;
    std::uint64_t bodyHash_ = 0;  ///< the file's check as far as body_
    bool active_ = false;
    std::size_t actions_ = 0;
    std::int32_t matchId_ = 0;
};

}  // namespace model
