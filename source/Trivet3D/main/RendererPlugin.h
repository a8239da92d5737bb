#pragma once

#include "Trivet3D/main/PluginBase.h"

namespace Trivet3D
{
	class Root;

	//! A render-system back-end: its "RegisterPlugin" registers the back-end's driver with the root.
	class RendererPlugin : public PluginBase
	{
	public:
		typedef void ( * RegisterPluginFunction )( Root * p_pRoot );

	public:
		explicit RendererPlugin( Trivet::String const & p_strFileName );
		~RendererPlugin()override;

		//! Does nothing without the entry point.
		void RegisterPlugin( Root & p_root );

	private:
		RegisterPluginFunction m_pfnRegisterPlugin;
	};
}
