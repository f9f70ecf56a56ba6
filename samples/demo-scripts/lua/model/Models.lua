require('model/AdsData')

Models = {
    Init = function()
        -- The demo asks for a reward video at start-up: the desktop's stand-in SDK plays
        -- it and AdsData.GetReward prints the reward.
        core.gameutil.Util.ShowAD(1, 0)
    end,
}
