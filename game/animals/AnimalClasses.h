#pragma once
// The class names of the animal family, one alias each (the table is AnimalFamily.h).

#include "game/animals/AnimalController.h"
#include "game/animals/AnimalGiveDamage.h"
#include "game/animals/AnimalHealth.h"
#include "game/animals/SpawnManager.h"

namespace game {

// bear
using BearController = AnimalController<Species::Bear, 1>;
using BearStt = BearController::State;
using BearHealth = AnimalHealth<Species::Bear, 1>;
using BearGiveDamagPlayer = AnimalGiveDamage<Species::Bear, 1>;
using BearController2 = AnimalController<Species::Bear, 2>;
using BearSttt = BearController2::State;
using BearHealth2 = AnimalHealth<Species::Bear, 2>;
using BearGiveDamagPlayer2 = AnimalGiveDamage<Species::Bear, 2>;
using BearController3 = AnimalController<Species::Bear, 3>;
using BearStttt = BearController3::State;
using BearHealth3 = AnimalHealth<Species::Bear, 3>;
using BearGiveDamagPlayer3 = AnimalGiveDamage<Species::Bear, 3>;

// boar
using EnemyController = AnimalController<Species::Boar, 1>;
using EnemyStt = EnemyController::State;
using EnemyHealth = AnimalHealth<Species::Boar, 1>;
using AnimalGiveDamagPlayer = AnimalGiveDamage<Species::Boar, 1>;
using EnemyController2 = AnimalController<Species::Boar, 2>;
using EnemySttt = EnemyController2::State;
using EnemyHealth2 = AnimalHealth<Species::Boar, 2>;
using AnimalGiveDamagPlayer2 = AnimalGiveDamage<Species::Boar, 2>;
using EnemyController3 = AnimalController<Species::Boar, 3>;
using EnemyStttt = EnemyController3::State;
using EnemyHealth3 = AnimalHealth<Species::Boar, 3>;
using AnimalGiveDamagPlayer3 = AnimalGiveDamage<Species::Boar, 3>;

// cow
using CowController = AnimalController<Species::Cow, 1>;
using CowStt = CowController::State;
using CowHealth = AnimalHealth<Species::Cow, 1>;
using CowGiveDamagPlayer = AnimalGiveDamage<Species::Cow, 1>;
using CowController2 = AnimalController<Species::Cow, 2>;
using CowSttt = CowController2::State;
using CowHealth2 = AnimalHealth<Species::Cow, 2>;
using CowGiveDamagPlayer2 = AnimalGiveDamage<Species::Cow, 2>;
using CowController3 = AnimalController<Species::Cow, 3>;
using CowStttt = CowController3::State;
using CowHealth3 = AnimalHealth<Species::Cow, 3>;
using CowGiveDamagPlayer3 = AnimalGiveDamage<Species::Cow, 3>;

// elephant
using ElephantController = AnimalController<Species::Elephant, 1>;
using ElephantStt = ElephantController::State;
using ElephantHealth = AnimalHealth<Species::Elephant, 1>;
using ElephantGiveDamagPlayer = AnimalGiveDamage<Species::Elephant, 1>;
using ElephantController2 = AnimalController<Species::Elephant, 2>;
using ElephantSttt = ElephantController2::State;
using ElephantHealth2 = AnimalHealth<Species::Elephant, 2>;
using ElephantGiveDamagPlayer2 = AnimalGiveDamage<Species::Elephant, 2>;
using ElephantController3 = AnimalController<Species::Elephant, 3>;
using ElephantStttt = ElephantController3::State;
using ElephantHealth3 = AnimalHealth<Species::Elephant, 3>;
using ElephantGiveDamagPlayer3 = AnimalGiveDamage<Species::Elephant, 3>;

// lion
using LionController = AnimalController<Species::Lion, 1>;
using LionStt = LionController::State;
using LionHealth = AnimalHealth<Species::Lion, 1>;
using LionGiveDamagPlayer = AnimalGiveDamage<Species::Lion, 1>;
using LionController2 = AnimalController<Species::Lion, 2>;
using LionSttt = LionController2::State;
using LionHealth2 = AnimalHealth<Species::Lion, 2>;
using LionGiveDamagPlayer2 = AnimalGiveDamage<Species::Lion, 2>;
using LionController3 = AnimalController<Species::Lion, 3>;
using LionStttt = LionController3::State;
using LionHealth3 = AnimalHealth<Species::Lion, 3>;
using LionGiveDamagPlayer3 = AnimalGiveDamage<Species::Lion, 3>;

// rhino
using RhinoController = AnimalController<Species::Rhino, 1>;
using RhinoStt = RhinoController::State;
using RhinoHealth = AnimalHealth<Species::Rhino, 1>;
using RhinoGiveDamagPlayer = AnimalGiveDamage<Species::Rhino, 1>;
using RhinoController2 = AnimalController<Species::Rhino, 2>;
using RhinoSttt = RhinoController2::State;
using RhinoHealth2 = AnimalHealth<Species::Rhino, 2>;
using RhinoGiveDamagPlayer2 = AnimalGiveDamage<Species::Rhino, 2>;
using RhinoController3 = AnimalController<Species::Rhino, 3>;
using RhinoStttt = RhinoController3::State;
using RhinoHealth3 = AnimalHealth<Species::Rhino, 3>;
using RhinoGiveDamagPlayer3 = AnimalGiveDamage<Species::Rhino, 3>;

// stag
using StagController = AnimalController<Species::Stag, 1>;
using StagStt = StagController::State;
using StagHealth = AnimalHealth<Species::Stag, 1>;
using StagGiveDamagPlayer = AnimalGiveDamage<Species::Stag, 1>;
using StagController2 = AnimalController<Species::Stag, 2>;
using StagSttt = StagController2::State;
using StagHealth2 = AnimalHealth<Species::Stag, 2>;
using StagGiveDamagPlayer2 = AnimalGiveDamage<Species::Stag, 2>;
using StagController3 = AnimalController<Species::Stag, 3>;
using StagStttt = StagController3::State;
using StagHealth3 = AnimalHealth<Species::Stag, 3>;
using StagGiveDamagPlayer3 = AnimalGiveDamage<Species::Stag, 3>;

// wolf
using WolfController = AnimalController<Species::Wolf, 1>;
using WolfStt = WolfController::State;
using WolfHealth = AnimalHealth<Species::Wolf, 1>;
using WolfGiveDamagPlayer = AnimalGiveDamage<Species::Wolf, 1>;
using WolfController2 = AnimalController<Species::Wolf, 2>;
using WolfSttt = WolfController2::State;
using WolfHealth2 = AnimalHealth<Species::Wolf, 2>;
using WolfGiveDamagPlayer2 = AnimalGiveDamage<Species::Wolf, 2>;
using WolfController3 = AnimalController<Species::Wolf, 3>;
using WolfStttt = WolfController3::State;
using WolfHealth3 = AnimalHealth<Species::Wolf, 3>;
using WolfGiveDamagPlayer3 = AnimalGiveDamage<Species::Wolf, 3>;

using ElephantManager = SpawnManager<Species::Elephant>;
using LionManager = SpawnManager<Species::Lion>;
using RHINOCEROSManager = SpawnManager<Species::Rhino>;

}  // namespace game
