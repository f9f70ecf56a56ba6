Models = { Init = function() end }
