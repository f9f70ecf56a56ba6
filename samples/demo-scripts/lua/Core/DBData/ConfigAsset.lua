ConfigAsset = { Init = function() end }
