-- The game's models; Init runs once the start-up scripts have run, so it opens the first
-- screen with the greeting of the release the update installed.
require('model/AdsData')

Models = {}

function Models.Init()
    local Util = core.gameutil.Util
    local greeting = Util.LoadTxt('texts/config', 'greeting', nil) or ''
    Util.ShowUiPanel('hello/HelloPanel', ShowDialogData({ (greeting:gsub('%s+$', '')) }))
    -- The demo asks for a reward video at start-up: the desktop's stand-in SDK plays it
    -- and AdsData.GetReward prints the reward.
    Util.ShowAD(1, 0)
end
