#pragma once

#include "Trivet3D/render_system/LightRenderer.h"

#include "D3d9Backend/Dx9LightTable.h"

#include "D3d9Layer/D3d9Types.h"

namespace Trivet3D
{
	//! A light on the device's fixed-function lights, with an index from the render system's pool.
	/*!
	Values applied while the light is enabled go to the device at once (and again at each Enable). A spot
	light's cut-off (half the cone, in degrees) becomes its outer cone Phi in radians, Theta equal to it.
	The same values go into the render system's light table, in the slot of the light's index, for the
	shader programs; Disable switches the slot off.
	*/
	class Dx9LightRenderer : public LightRenderer
	{
	public:
		explicit Dx9LightRenderer( SceneManager * p_pSceneManager );
		~Dx9LightRenderer()override;

		void Initialise()override;
		void Enable()override;
		void Disable()override;
		void ApplyAmbient()override;
		void ApplyDiffuse()override;
		void ApplySpecular()override;
		void ApplyPosition()override;
		void ApplyOrientation()override;
		void ApplyConstantAtt( float p_fConstant )override;
		void ApplyLinearAtt( float p_fLinear )override;
		void ApplyQuadraticAtt( float p_fQuadratic )override;
		void ApplyExponent( float p_fExponent )override;
		void ApplyCutOff( float p_fCutOff )override;

		int GetIndex()const { return m_iIndex; }
		void SetIndex( int p_iIndex ) { m_iIndex = p_iIndex; }
		D3DLIGHT9 const & GetLight()const { return m_light; }
		Dx9LightTable::Light const & GetTableLight()const { return m_tableLight; }

	private:
		//! The light to the device, when enabled.
		void _send();

	private:
		int m_iIndex;
		D3DLIGHT9 m_light;
		//! The light as the table takes it.
		Dx9LightTable::Light m_tableLight;
	};
}
