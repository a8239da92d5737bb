/*
 * Looks up a back-end library's "RegisterPlugin" at construction and later calls it with the root
 * to register the driver.
 */
#include "Trivet3D/main/RendererPlugin.h"

namespace Trivet3D
{
	RendererPlugin::RendererPlugin( Trivet::String const & p_strFileName )
		: PluginBase( p_strFileName )
		, m_pfnRegisterPlugin( nullptr )
	{
		// Root::LoadPlugin compares this type when the same name is requested again.
		m_eType = eRenderSystem;
		_bind( "RegisterPlugin", m_pfnRegisterPlugin, "Error encountered while loading plugin register function : " );
		_keepLoaded();
	}

	RendererPlugin::~RendererPlugin()
	{
	}

	void RendererPlugin::RegisterPlugin( Root & p_root )
	{
		if ( m_pfnRegisterPlugin )
		{
			m_pfnRegisterPlugin( &p_root );
		}
	}
}
