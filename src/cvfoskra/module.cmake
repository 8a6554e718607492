# The routing adaptor: sessions over the board's routing interface, the static
# topography and the JSON route descriptions.
cv_module(NAME cvfoskra
  DEPS cv_routingAdaptorInterface cv_codegenProxies cv_bremoNotifications cv_protons_threads cv_cvhtl cv_errors)
