-- A chat-like exchange with the game server: connect, send a line as a script command,
-- print what comes back. The server here is any peer that echoes binary frames.
--
-- Chat.Start(url) connects; call Chat.Tick() once a frame (after the managers' update):
-- the connection opens in the background and the scripts are not told when, so the line
-- is sent again every 15 frames until its echo arrives.

Util = core.gameutil.Util

Chat = { group = 7, line = 1, text = 'hello, server', echoed = nil, frames = 0 }

function Chat.Start(url)
  Util.ConnectServer(url)
end

function Chat.Send(text)
  local cmd = Util.GetNetCmdData()
  cmd.firstVal = Chat.group
  cmd.secondVal = Chat.line
  cmd.cmdData = text
  Util.SendNetCmdData(cmd) -- cmd is back in its pool from here on
end

function Chat.Tick()
  if Chat.echoed == nil and Chat.frames % 15 == 0 then
    Chat.Send(Chat.text)
  end
  Chat.frames = Chat.frames + 1
end

CmdHandler = CmdHandler or {}

-- The framework passes the received record as the one element of an array.
function CmdHandler.OnRecvCmd(args)
  local cmd = args[1]
  if cmd.firstVal == Chat.group and Chat.echoed == nil then
    Chat.echoed = cmd.cmdData
    print('echo: ' .. cmd.cmdData)
  end
  Util.AddToNetCmdDataPool(cmd)
end
