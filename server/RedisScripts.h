#pragma once
// The Lua scripts of the Redis store: the writes that must not interleave. Sent once with
// SCRIPT LOAD and then called by their SHA-1 (EVALSHA); the load bench runs the same ones.
namespace lanesmith::server::redis_scripts {

// Creates the account unless its folded name is taken; returns the new number or 0.
inline constexpr const char* kCreateUser = R"(
if redis.call('HEXISTS', KEYS[1], ARGV[1]) == 1 then return 0 end
local uid = redis.call('INCR', KEYS[2])
redis.call('HSET', KEYS[1], ARGV[1], uid)
redis.call('HSET', KEYS[3] .. uid, 'name', ARGV[2], 'password_hash', ARGV[3], 'email', ARGV[4])
return uid
)";

// Writes one member of a record; scores only go up. Announces a change on the channel.
// KEYS: record, board, channel; ARGV: field, value, uid text, instance id.
inline constexpr const char* kWriteField = R"(
local current = redis.call('HGET', KEYS[1], ARGV[1])
if ARGV[1] == 'name' then
  if current == ARGV[2] then return 0 end
else
  if current and tonumber(current) >= tonumber(ARGV[2]) then return 0 end
  redis.call('ZADD', KEYS[2], ARGV[2], ARGV[3])
end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
redis.call('PUBLISH', KEYS[3], ARGV[4])
return 1
)";

}  // namespace lanesmith::server::redis_scripts
