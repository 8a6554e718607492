# The exported routing-adaptor functions over the adaptor sessions.
cv_module(NAME routingAdaptorInterface DEPS cv_cvfoskra cv_errors)
