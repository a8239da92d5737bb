/*
 * Binds the library's importer entry point at construction and forwards calls to it.
 */
#include "Trivet3D/main/ImporterPlugin.h"

namespace Trivet3D
{
	ImporterPlugin::ImporterPlugin( Trivet::String const & p_strFileName )
		: PluginBase( p_strFileName )
		, m_pfnCreateImporter( nullptr )
	{
		m_eType = eImporter;
		_bind( "CreateImporter", m_pfnCreateImporter, "Error encountered while loading plugin importer function : " );
		_keepLoaded();
	}

	ImporterPlugin::~ImporterPlugin()
	{
	}

	Importer * ImporterPlugin::CreateImporter( SceneManager * p_pSceneManager )
	{
		// The pointer starts null, so a failed binding gives the caller null, which must be
		// checked for.
		return m_pfnCreateImporter ? m_pfnCreateImporter( p_pSceneManager ) : nullptr;
	}
}
