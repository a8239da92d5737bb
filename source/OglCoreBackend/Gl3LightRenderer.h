#pragma once

#include "GlCommon/GlTableLightRenderer.h"

namespace Trivet3D
{
	//! A light of the OpenGL 3 back-end: its values go into OglCoreBackend's light table, in the slot of the
	//! light index it holds for the frame, from which every program drawn takes them.
	class Gl3LightRenderer : public GlTableLightRenderer
	{
	public:
		explicit Gl3LightRenderer( SceneManager * p_pSceneManager );
		~Gl3LightRenderer()override;

	protected:
		GlLightTable * _table()const override;
	};
}
