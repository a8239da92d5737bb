#pragma once

#include "Trivet3D/main/PluginBase.h"

namespace Trivet3D
{
	class Importer;
	class SceneManager;

	//! A model importer: its "CreateImporter" gives a new importer bound to a scene manager.
	class ImporterPlugin : public PluginBase
	{
	public:
		typedef Importer * ( * CreateImporterFunction )( SceneManager * p_pSceneManager );

	public:
		explicit ImporterPlugin( Trivet::String const & p_strFileName );
		~ImporterPlugin()override;

		//! A new importer the caller owns (delete it before the plug-in goes); null without the entry point.
		Importer * CreateImporter( SceneManager * p_pSceneManager );

	private:
		CreateImporterFunction m_pfnCreateImporter;
	};
}
