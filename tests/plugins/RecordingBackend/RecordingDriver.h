#pragma once

#include "Trivet3D/main/RendererDriver.h"

namespace TrivetTest
{
	//! The recording back-end's driver; it creates a RecordingRenderSystem.
	class RecordingDriver : public Trivet3D::RendererDriver
	{
	public:
		RecordingDriver();
		~RecordingDriver()override;

		Trivet::String const & GetName()const override;
		void CreateRenderSystem( Trivet3D::SceneManager * p_pSceneManager )override;

		//! The driver type whose back-end file name this library was loaded under; OpenGL 3 otherwise.
		static eDRIVER_TYPE GetOwnType();

	private:
		Trivet::String m_strName;
	};
}
