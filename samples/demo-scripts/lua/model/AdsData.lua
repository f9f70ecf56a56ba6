-- The demo game's reward ads: the framework calls GetReward once a reward video has
-- played to its end, with the index the game asked for.
AdsData = {}

function AdsData.GetReward(args)
    print('demo-game: reward granted for ad ' .. tostring(args[1]))
end

function AdsData.CheckAndUpdateAdsTime() end

function AdsData.SaveOrDelAdsLastTm() end
