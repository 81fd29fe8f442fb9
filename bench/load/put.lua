-- wrk: score PUTs from the accounts listed in the file $ACCOUNTS (one "uid token" a
-- line); every write is a new best of its account, so each one changes the board.
local accounts = {}
local count = 0
local id = 0
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("id", threads)
end

function init(args)
  for line in io.lines(os.getenv("ACCOUNTS")) do
    local uid, token = line:match("(%S+) (%S+)")
    accounts[#accounts + 1] = { uid, token }
  end
end

function request()
  count = count + 1
  local a = accounts[(count % #accounts) + 1]
  local value = 2000000 + count * 64 + (id or 0)
  return wrk.format("PUT", "/db/qf_lb/" .. a[1] .. "/max_dps",
    { ["Authorization"] = "Bearer " .. a[2], ["Content-Type"] = "application/json" },
    tostring(value))
end
