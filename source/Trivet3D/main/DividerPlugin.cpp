/*
 * Binds the library's divider entry point at construction and forwards calls to it.
 */
#include "Trivet3D/main/DividerPlugin.h"

namespace Trivet3D
{
	DividerPlugin::DividerPlugin( Trivet::String const & p_strFileName )
		: PluginBase( p_strFileName )
		, m_pfnCreateDivider( nullptr )
	{
		m_eType = eDivider;
		_bind( "CreateDivider", m_pfnCreateDivider, "Error encountered while loading plugin divider function : " );
		_keepLoaded();
	}

	DividerPlugin::~DividerPlugin()
	{
	}

	Subdivider * DividerPlugin::CreateDivider( Submesh * p_pSubmesh )
	{
		// The pointer starts null, so a failed binding gives null here and not a crash.
		return m_pfnCreateDivider ? m_pfnCreateDivider( p_pSubmesh ) : nullptr;
	}
}
