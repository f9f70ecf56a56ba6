-- A controller whose panel template is not published.
MissingCtrl = { created = 0 }
function MissingCtrl.OnCreate() MissingCtrl.created = MissingCtrl.created + 1 end
