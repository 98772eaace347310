# shellcheck shell=bash
# The configuration of a private D-Bus session bus for the tests' own
# sessions, sourced by the scripts that start one: anyone on it may talk to
# anyone, and the only services it starts on demand are those in the folder
# given, so that what the machine has installed stays out of the session.
#   private_session_bus_config LISTEN_ADDRESS SERVICE_FOLDER >bus.conf
private_session_bus_config() {
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$1</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$2</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
