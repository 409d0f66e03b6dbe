/*
 * Carries out one bulletin run in a fixed order: open the panel, read the inputs, derive one set
 * of values, then write the ASCII, ANSI and RIP pairs from it. The panel is told of each stage as
 * it begins, so a run that fails leaves the panel at the stage it had reached.
 */
#include "bulletins/run.h"

#include "bulletins/ansi_bulletins.h"
#include "bulletins/ascii_bulletins.h"
#include "bulletins/bulletin_config.h"
#include "bulletins/bulletin_values.h"
#include "bulletins/log_scan.h"
#include "bulletins/mail_tips.h"
#include "bulletins/panel.h"
#include "bulletins/rip_bulletins.h"
#include "host/host.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"

namespace wirepost {

void BulletinRun() {
  ClockSeededRandom random(host::Now());
  BulletinRun(random);
}

void BulletinRun(RandomSource& random) {
  BulletinPanel panel;
  panel.Open();
  panel.Started();
  panel.OperatingSystem();
  panel.Multitasker();
  panel.Share();
  panel.Working();
  panel.ScanningLog();

  // Every input is read and checked before the first bulletin is opened, so
  // a run that ends on a configuration error leaves the last run's
  // bulletins as they were.
  LoadSettings();
  BulletinGatewayLines gateway = LoadBulletinGatewayLines();
  BulletinConfig config = LoadBulletinConfig();
  LogTotals totals = ScanActivityLog();
  BulletinValues values = DeriveBulletinValues(gateway, config, totals);
  panel.LogScanned();
  // The tip is chosen once and stored in the shared values, so the three tips bulletins show the
  // same one.
  values.tipLines = ChooseTip(random);

  // The base names carry no extension by now: a configured ACTIVITY.TXT comes out as ACTIVITY.BBS,
  // ACTIVITY.CLR and ACTIVITY.RIP.
  const std::string& activity = values.activityBase;
  const std::string& tips = values.tipsBase;
  panel.AsciiStarted();
  WriteAsciiActivityBulletin(activity + ".BBS", values);
  WriteAsciiTipsBulletin(tips + ".BBS", values);
  panel.AsciiDone();

  panel.AnsiStarted();
  WriteAnsiActivityBulletin(activity + ".CLR", values);
  WriteAnsiTipsBulletin(tips + ".CLR", values);
  panel.AnsiDone();

  panel.RipStarted();
  WriteRipActivityBulletin(activity + ".RIP", values);
  WriteRipTipsBulletin(tips + ".RIP", values);

  panel.Stopped();
  panel.Exiting();
}

}  // namespace wirepost
