#pragma once
// The forms the instrument's setting replies take, as the controller's read-backs and the setup
// download check them: a reply that fits none of its step's forms is no setting.

#include <QString>
#include <initializer_list>

namespace tv {

using ReplyWords = std::initializer_list<const char*>;

// A plain decimal number, with an optional sign and exponent, and nothing else.
bool IsNumberReply(const QString& reply);
bool IsOneOf(const QString& reply, ReplyWords words);
// A trigger source: CH1, CH2, EXT, EXT5, ACLINE or a logic channel D0..D15.
bool IsSourceReply(const QString& reply);
bool IsLogicSource(const QString& reply);
bool IsIntegerReply(const QString& reply);
bool IsStandardReply(const QString& reply);
// Marks of a value out of range ("*", "<", ">"), control characters or bytes beyond ASCII.
bool HasNoValueMarks(const QString& reply);

// The replies each display-word map knows.
extern const ReplyWords kOnOffReplies, kCouplingReplies, kModeReplies, kSlopeReplies, kSweepReplies,
    kConditionReplies, kPolarityReplies, kSyncReplies;

}  // namespace tv
